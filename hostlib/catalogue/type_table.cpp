// The type table: the host types the reference shows. The six record rows are also what
// the registration declares those records with.
#include "type_table.h"

namespace tessaline::hostlib::catalogue {

namespace {

// clang-format off
constexpr TUserType kTypes[] = {
    {"TBuffer", TypeKind::General, ""},
    {"TEH200Info", TypeKind::General,
     "record\n\r"
     "  Name: string;\n\r"
     "  IP: TBuffer;\n\r"
     "  MAC: TBuffer;\n\r"
     "  Port: Integer;\n\r"
     "  ProtocolVersion: TBuffer;\n\r"
     "  Protocols: TBuffer;\n\r"
     "end;"},
    {"TP2PDeviceCapabilities", TypeKind::P2P,
     "record\n\r"
     "  InitiatorModes: Byte;\n\r"
     "  TargetModes: Byte;\n\r"
     "end;"},
    {"TP2PInitiatorPollParams", TypeKind::P2P,
     "record\n\r"
     "  MaxNoOfTargets: Byte;\n\r"
     "  ActivePassive: Byte;\n\r"
     "  Baudrate: Byte;\n\r"
     "end;"},
    {"TP2PInitiatorConnectParams", TypeKind::P2P,
     "record\n\r"
     "  ActivePassive: Byte;\n\r"
     "  Baudrate: Byte;\n\r"
     "  Next: Byte;\n\r"
     "  NFCID: array [0..9] of Byte;\n\r"
     "  TimeOut: Word;\n\r"
     "  GeneralBytesLen: Byte;\n\r"
     "  GeneralBytes: array [0..47] of Byte;\n\r"
     "end;"},
    {"TP2PInitiatorConnectResponse", TypeKind::P2P,
     "record\n\r"
     "  TargetNumber: Byte;\n\r"
     "  TargetNFCID: array [0..9] of Byte;\n\r"
     "  TargetDID: Byte;\n\r"
     "  TargetSendBitRate: Byte;\n\r"
     "  TargetReceiveBitRate: Byte;\n\r"
     "  TargetTimeOut: Byte;\n\r"
     "  TargetOptionalParams: Byte;\n\r"
     "  TargetGeneralBytesLen: Byte;\n\r"
     "  TargetGeneralBytes: array [0..47] of Byte;\n\r"
     "end;"},
    {"TP2PTargetReceiveParams", TypeKind::P2P,
     "record\n\r"
     "  Mode: Byte;\n\r"
     "  ActivePassive: Byte;\n\r"
     "  MifareSensResponse: Word;\n\r"
     "  MifareNFCID: array [0..2] of Byte;\n\r"
     "  MifareSelResponse: Byte;\n\r"
     "  FeliCaPollingResponse: Word;\n\r"
     "  FeliCaNFCID: array [0..5] of Byte;\n\r"
     "  FeliCaPadBytes: array [0..7] of Byte;\n\r"
     "  FeliCaSystemCode: Word;\n\r"
     "  NFCID: Byte;\n\r"
     "  TimeOut: Word;\n\r"
     "  GeneralBytesLen: Byte;\n\r"
     "  GeneralBytes: array [0..47] of Byte;\n\r"
     "end;"},
};
// clang-format on

static_assert(std::size(kTypes) == 7);

} // namespace

std::span<const TUserType> typeTable() {
    return kTypes;
}

} // namespace tessaline::hostlib::catalogue
