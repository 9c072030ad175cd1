#pragma once
// What a DESFire card holds: the PICC level and its applications, each with a key set and
// files. Multi-byte values are stored as numbers; the card writes them least significant
// byte first, as DESFire does.
#include <cstdint>
#include <vector>

#include "card_applet.h"

namespace tessaline::simulator {

// DES and two-key triple DES share one key type (a DES key is a 16-byte key whose halves
// are equal); AES keys are 16 bytes.
enum class DesfireKeyType : uint8_t { TripleDes, Aes };

struct DesfireKey {
    ByteVector value; // 16 bytes
    uint8_t version = 0;
    bool operator==(const DesfireKey&) const = default;
};

// Access rights, one key number per nibble: read (bits 15-12), write (11-8), read and
// write (7-4), change the access rights (3-0). E means free access, F never.
struct DesfireFile {
    uint8_t fileNo = 0;
    uint8_t commSettings = 0; // 0 plain
    uint16_t accessRights = 0xEEEE;
    ByteVector data; // a standard data file: its size is the data's size
    bool operator==(const DesfireFile&) const = default;
};

struct DesfireApplication {
    uint32_t aid = 0; // 0 is the PICC level
    uint8_t keySettings = 0x0F;
    DesfireKeyType keyType = DesfireKeyType::TripleDes;
    std::vector<DesfireKey> keys;
    std::vector<DesfireFile> files;
    bool operator==(const DesfireApplication&) const = default;

    const DesfireFile* file(uint8_t no) const {
        for (const auto& f : files)
            if (f.fileNo == no) return &f;
        return nullptr;
    }
};

// The numbers GetVersion reports (hardware, then software: vendor, type, subtype, major,
// minor, storage size, protocol) and the production batch and date.
struct DesfireVersion {
    uint8_t hardware[7] = {0x04, 0x01, 0x01, 0x01, 0x00, 0x18, 0x05};
    uint8_t software[7] = {0x04, 0x01, 0x01, 0x01, 0x04, 0x18, 0x05};
    uint8_t batch[5] = {0xBA, 0x5E, 0x11, 0x1E, 0x01};
    uint8_t week = 0x26, year = 0x26;
    bool operator==(const DesfireVersion&) const = default;
};

struct DesfireCardData {
    DesfireApplication picc;
    std::vector<DesfireApplication> applications;
    DesfireVersion version;
    bool operator==(const DesfireCardData&) const = default;
};

} // namespace tessaline::simulator
