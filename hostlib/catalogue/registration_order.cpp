// The host routines in the order the registration declares them. Each module's table
// holds the declarations and handlers; this list alone decides the order, and a module
// routine that is missing here is a fault the registration tests report.
#include "registration_order.h"

namespace tessaline::hostlib::catalogue {

namespace {

// clang-format off
constexpr std::string_view kRegistrationOrder[] = {
    "ClearConsole", "Write", "WriteLn", "WriteF", "WriteLnF", "WriteStrings", "SetFontColor", "SetFontStyle",
    "SetResponseBufferSize", "EnableAPDULogging", "DisableAPDULogging", "EnableErrorLogging",
    "DisableErrorLogging", "EnablePrinterLogging", "DisablePrinterLogging", "EnableImplicitConnect",
    "DisableImplicitConnect", "HexDump", "HexDumpEx", "DumpBuffer", "DumpBufferF", "Int64ToHex", "IntToHex",
    "Format", "CompareText", "CompareStr", "TrimLeft", "TrimRight", "TryStrToInt", "IntToStrF", "FloatToStrF",
    "Inc", "Dec", "Asc", "Random", "Beep", "FileExists", "DirectoryExists", "CreateDirectory",
    "ChangeDirectory", "DeleteFile", "RenameFile", "GetFolderPath", "Sleep", "Sound", "GetTickCount",
    "GetUserName", "GetComputerName", "GetWindowsVersion", "GetWindowsVersionAsString", "GetMacAddress",
    "GetIPAddress", "GetEnvironmentVariable", "ExecuteFile", "GetSystemDefaultLangID", "GetUserDefaultLangID",
    "GetTessalineVersion", "WhoAmI", "WhoMadeMe", "IsWin8OrUp", "IsWin8", "IsWin2008R2orUp", "IsWin2008R2",
    "IsWin7OrUp", "IsWin7", "IsWin2008orUp", "IsWin2008", "IsWinVistaOrUp", "IsWinVista", "IsWin2003R2orUp",
    "IsWin2003R2", "IsWin2003orUp", "IsWin2003", "IsWinXP", "IsWinXPorUp", "IsWin2K", "IsWin2KorUp",
    "IsWin16Bit", "IsWin32Bit", "IsWin64Bit", "IsAdmin", "ReverseWord", "ReverseInt", "BoolToStr",
    "BufferToHexString", "HexStringToBuffer", "BufferToASCIIString", "HexStringToASCIIString",
    "BufferToCharString", "CharStringToBuffer", "BufferToDecString", "BCDBufferToDecString",
    "DecStringToBCDBuffer", "ByteToHex", "WordToHex", "LongintToHex", "HexToByte", "HexToWord",
    "HexToLongint", "ByteToBuffer", "WordToBuffer", "IntToBuffer", "IntToBin", "IntToBinBits", "IntToBCD",
    "ErrorToString", "CardErrorToString", "DESFireStatusToString", "MFPlusStatusToString",
    "WindowsErrorToString", "ConnectCard", "ConnectReader", "Disconnect", "APDU", "Transmit",
    "TransmitAsString", "TransmitSW", "TransmitAsStringSW", "IOCTL", "IOCTLasString", "GetCardATR",
    "GetCardProtocol", "GetCardATRasString", "AdjustParityOdd", "AdjustParityEven", "AppendPadding00",
    "AppendPadding80", "AppendPaddingZeroLen", "AppendPaddingRndLen", "AppendPaddingLen",
    "AppendPaddingPKCS1", "RemovePadding80", "RemovePaddingZeroLen", "RemovePaddingRndLen",
    "RemovePaddingLen", "RemovePaddingPKCS1", "CalcSHA1", "CalcSHA256", "CalcSHA512", "CalcMD2", "CalcMD5",
    "CalcRIPEMD160", "CalcMAC", "CalcRetailMAC", "CalcMACTDES", "CalcCMACTDES", "CalcCMACDES", "CalcCMACAES",
    "CalcCMACDESFire", "CalcCMACMFPlus", "CalcXOR8", "CalcSUM8", "CalcCRC16", "CalcCRC16CCITT",
    "CalcCRC14443A", "CalcCRC14443B", "CalcCRC32", "CalcCRC32Ex", "CalcCRC32DESFire", "Encode3DESCBC",
    "Encode3DESCBC0", "Decode3DESCBC", "Decode3DESCBC0", "Encode3DESFire", "Decode3DESFire", "EncodeDESCBC",
    "EncodeDESCBC0", "DecodeDESCBC", "DecodeDESCBC0", "Encode3DESECB", "Decode3DESECB", "EncodeDESECB",
    "DecodeDESECB", "EncodeAES128ECB", "DecodeAES128ECB", "EncodeAES192ECB", "DecodeAES192ECB",
    "EncodeAES256ECB", "DecodeAES256ECB", "EncodeAES128CBC", "DecodeAES128CBC", "EncodeAES192CBC",
    "DecodeAES192CBC", "EncodeAES256CBC", "DecodeAES256CBC", "CompareBuffers", "XorBuffers", "OrBuffers",
    "AndBuffers", "NotBuffer", "ShlBuffer", "ShlBufferN", "ShrBuffer", "ShrBufferN", "RolBuffer",
    "RolBufferN", "RorBuffer", "RorBufferN", "CountBitsInt", "CountBits", "NegBuffer", "AddBuffers",
    "SubBuffers", "MulBuffers", "DivBuffers", "ModBuffers", "InvModBuffer", "PowModBuffer", "CalcRSA",
    "ConcatBuffer", "Concat2Buffers", "Concat3Buffers", "Concat4Buffers", "Concat5Buffers", "ExtractBuffer",
    "ExtendBufferLeft", "GetBufferLength", "SetBufferLength", "InsertBuffer", "ReplaceBuffer",
    "SetBufferValue", "GetBufferValue", "WriteBufferToStream", "ReadBufferFromStream", "CopyToBuffer",
    "CopyFromBuffer", "CutBufferLeft", "CutBufferRight", "ReverseBuffer", "SaveBufferToFile",
    "LoadBufferFromFile", "RandomBuffer", "FillBuffer", "FillBufferInc", "FillBufferDec", "RandomBufferMax",
    "ECCalcPoint", "ECAddPoint", "GetASN1ObjectData", "DecodeECParameters", "GenerateRSAKeyPair",
    "GetEH500Ports", "LoadCTAPI", "CT_Init", "CT_Data", "CT_Close", "CT_APDU", "CTAPIErrorToString",
    "DF_NativeAPDU", "DF_AuthenticateDES", "DF_AuthenticateNative", "DF_AuthenticateAES",
    "ULC_AuthenticateDES", "MFP_SL1_AuthenticateAES", "MFP_SL2_AuthenticateAES", "MFP_SL3_AuthenticateAES",
    "FindEH200", "GetEH200Count", "GetEH200Info", "EvolisOpen", "EvolisClose", "EvolisCommand", "WaitForCard",
    "WaitForNoCard", "GetBERValue", "ProcessAppletCapFile",
};
// clang-format on

static_assert(std::size(kRegistrationOrder) == 266);

} // namespace

std::span<const std::string_view> registrationOrder() {
    return kRegistrationOrder;
}

} // namespace tessaline::hostlib::catalogue
