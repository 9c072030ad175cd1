#pragma once
// The messages list as the run controller uses it: lines with a position code
// row * 4096 + column (0: none).
#include <cstdint>
#include <string_view>

namespace tessaline::shell {

constexpr uint32_t positionCode(uint32_t row, uint32_t col) {
    return row * 4096 + col;
}

class MessageList {
public:
    virtual ~MessageList() = default;
    virtual void addLine(std::string_view text, uint32_t position) = 0;
    // Marks the last line added as the selected one.
    virtual void selectLast() = 0;
    virtual void clear() = 0;
};

} // namespace tessaline::shell
