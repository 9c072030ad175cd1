#pragma once
// ISO/IEC 7816-4 basics: SELECT of the master file, of transparent elementary files (by
// file identifier) and of applications (by DF name); READ BINARY and UPDATE BINARY on the
// selected file or by short file identifier; GET CHALLENGE.
#include <cstdint>
#include <optional>
#include <vector>

#include "card_applet.h"
#include "command_apdu.h"
#include "random_source.h"

namespace tessaline::simulator {

struct IsoFile {
    uint16_t fid = 0;
    uint8_t sfi = 0; // 1..30, 0 for none
    ByteVector data;
    bool operator==(const IsoFile&) const = default;
};

class IsoApplet : public CardApplet {
public:
    explicit IsoApplet(RandomSource random) : random_(std::move(random)) {}

    void addFile(IsoFile file) { files_.push_back(std::move(file)); }
    void addApplication(ByteVector dfName) { dfNames_.push_back(std::move(dfName)); }
    const IsoFile* file(uint16_t fid) const;

    std::optional<ByteVector> process(std::span<const uint8_t> command) override;
    void reset() override { current_.reset(); }

private:
    ByteVector select(const CommandApdu& c);
    ByteVector readBinary(const CommandApdu& c);
    ByteVector updateBinary(const CommandApdu& c);
    ByteVector getChallenge(const CommandApdu& c);
    // The file a READ or UPDATE BINARY addresses, and the offset in it; a status word when
    // there is none.
    struct Target {
        IsoFile* file = nullptr;
        size_t offset = 0;
        uint16_t sw = kSwOk;
    };
    Target binaryTarget(const CommandApdu& c);

    RandomSource random_;
    std::vector<IsoFile> files_;
    std::vector<ByteVector> dfNames_;
    std::optional<size_t> current_; // index into files_
};

} // namespace tessaline::simulator
