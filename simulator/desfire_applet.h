#pragma once
// DESFire native commands wrapped in ISO/IEC 7816-4 APDUs: 90, command code, 00, 00,
// [Lc, data], 00; the answer is the data, then 91 and the DESFire status. Long answers
// come in frames with status AF, fetched with the command AF.
// Commands: Authenticate (0A legacy, 1A ISO, AA AES), GetVersion (60), SelectApplication
// (5A), GetApplicationIDs (6A), GetKeySettings (45), GetKeyVersion (64), GetFileIDs (6F),
// GetFileSettings (F5), ReadData (BD). Communication is plain; after an AES or ISO
// authentication the answers carry the EV1 CMAC (desfire_secure_messaging.h). An error
// status ends the authentication.
#include <memory>
#include <optional>

#include "card_applet.h"
#include "desfire_auth.h"
#include "desfire_model.h"
#include "desfire_secure_messaging.h"
#include "random_source.h"

namespace tessaline::simulator {

enum class DesfireStatus : uint8_t {
    Ok = 0x00,
    NoChanges = 0x0C,
    IllegalCommand = 0x1C,
    NoSuchKey = 0x40,
    LengthError = 0x7E,
    PermissionDenied = 0x9D,
    ParameterError = 0x9E,
    ApplicationNotFound = 0xA0,
    AuthenticationError = 0xAE,
    AdditionalFrame = 0xAF,
    BoundaryError = 0xBE,
    FileNotFound = 0xF0,
};

class DesfireApplet : public CardApplet {
public:
    DesfireApplet(DesfireCardData data, ByteVector uid, RandomSource random);
    ~DesfireApplet() override;

    std::optional<ByteVector> process(std::span<const uint8_t> command) override;
    void reset() override;

    // The key number authenticated in the selected application, and the session key.
    std::optional<uint8_t> authenticatedKey() const { return authenticatedKey_; }
    const ByteVector& sessionKey() const { return sessionKey_; }

private:
    ByteVector run(uint8_t code, std::span<const uint8_t> data);
    ByteVector dispatch(uint8_t code, std::span<const uint8_t> data);
    ByteVector authenticate(DesfireAuthMode mode, std::span<const uint8_t> data);
    ByteVector continueFrame(std::span<const uint8_t> data);
    ByteVector getVersion();
    ByteVector selectApplication(std::span<const uint8_t> data);
    ByteVector getApplicationIds();
    ByteVector getKeySettings();
    ByteVector getKeyVersion(std::span<const uint8_t> data);
    ByteVector getFileIds();
    ByteVector getFileSettings(std::span<const uint8_t> data);
    ByteVector readData(std::span<const uint8_t> data);
    // A successful answer's data, with the CMAC when secure messaging runs, in frames.
    ByteVector reply(ByteVector data);
    // Sends data in frames of at most kFrameSize bytes, the rest on AF.
    ByteVector framed(ByteVector data);
    bool mayAccess(uint8_t keyNibble) const;
    void endAuthentication();

    DesfireApplication& current();

    DesfireCardData data_;
    ByteVector uid_;
    RandomSource random_;
    size_t selected_ = 0; // 0: PICC level, else applications[selected_ - 1]
    std::optional<uint8_t> authenticatedKey_;
    ByteVector sessionKey_;
    std::optional<DesfireSecureMessaging> secure_;

    // What the next AF continues.
    enum class Pending { None, Authentication, Frames };
    Pending pending_ = Pending::None;
    std::unique_ptr<DesfireAuthentication> authentication_;
    uint8_t authenticatingKey_ = 0;
    std::vector<ByteVector> frames_;
};

} // namespace tessaline::simulator
