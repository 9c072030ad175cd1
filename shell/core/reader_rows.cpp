#include "reader_rows.h"

#include <algorithm>

namespace tessaline::shell {

void ReaderRows::setNames(std::vector<std::string> names) {
    const std::string previous = selectedName();
    names_ = std::move(names);
    selected_ = -1;
    if (!previous.empty()) {
        auto it = std::find(names_.begin(), names_.end(), previous);
        if (it != names_.end()) selected_ = static_cast<int>(it - names_.begin());
    }
    if (selected_ < 0 && !names_.empty()) selected_ = 0;
}

void ReaderRows::select(int index) {
    if (index >= -1 && index < static_cast<int>(names_.size())) selected_ = index;
}

std::string ReaderRows::selectedName() const {
    return selected_ >= 0 && selected_ < static_cast<int>(names_.size()) ? names_[selected_] : std::string();
}

} // namespace tessaline::shell
