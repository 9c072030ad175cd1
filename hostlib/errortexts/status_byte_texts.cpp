// One-byte status and result codes: DESFire and MIFARE Plus card status bytes and CT-API
// results. Values the tables do not hold give the empty text.
#include "error_texts.h"

namespace tessaline::hostlib {

namespace {

// clang-format off
constexpr CodeText<uint8_t> kDesfireStatus[] = {
    {0x00, "OPERATION_OK", "OK"},
    {0x0C, "NO_CHANGES", "No changes done"},
    {0x0E, "OUT_OF_EEPROM_ERROR", "Out of memory"},
    {0x1C, "ILLEGAL_COMMAND_CODE", "Command code not supported"},
    {0x1E, "INTEGRITY_ERROR", "Integrity error (invalid CRC, MAC, CMAC or padding)"},
    {0x40, "NO_SUCH_KEY", "Invalid key number"},
    {0x7E, "LENGTH_ERROR", "Invalid length"},
    {0x9D, "PERMISSION_DENIED", "Permission denied"},
    {0x9E, "PARAMETER_ERROR", "Invalid parameter"},
    {0xA0, "APPLICATION_NOT_FOUND", "Application not found"},
    {0xA1, "APPL_INTEGRITY_ERROR", "Application integrity error (application has been disabled)"},
    {0xAE, "AUTHENTICATION_ERROR", "Authentication error"},
    {0xAF, "ADDITIONAL_FRAME", "Additional frame expected"},
    {0xBE, "BOUNDARY_ERROR", "Boundary error"},
    {0xC1, "PICC_INTEGRITY_ERROR", "PICC integrity error (PICC has been disabled)"},
    {0xCA, "COMMAND_ABORTED", "Command aborted"},
    {0xCD, "PICC_DISABLED_ERROR", "PICC disabled"},
    {0xCE, "COUNT_ERROR", "Maximum number of applications reached"},
    {0xDE, "DUPLICATE_ERROR", "File or application with same ID already exists"},
    {0xEE, "EEPROM_ERROR", "EEPROM error"},
    {0xF0, "FILE_NOT_FOUND", "File not found"},
    {0xF1, "FILE_INTEGRITY_ERROR", "File integrity error (file has been disabled)"},
};
// clang-format on
static_assert(strictlyAscending<uint8_t>(kDesfireStatus));

// clang-format off
constexpr CodeText<uint8_t> kMfplusStatus[] = {
    {0x06, "", "Authentication error (Access condition is not fulfilled)"},
    {0x07, "", "Command overflow (too many read or write commands in the session or in the transaction)"},
    {0x08, "", "Invalid MAC"},
    {0x09, "", "Invalid block number"},
    {0x0A, "", "Block number doesn't exist"},
    {0x0B, "", "Use condition not satisfied (command not available at current card state)"},
    {0x0C, "", "Length error"},
    {0x0F, "", "General manipulation error (e.g. PICC failure)"},
    {0x90, "", "OK"},
};
// clang-format on
static_assert(strictlyAscending<uint8_t>(kMfplusStatus));

// Signed: the terminal's errors are negative; 1 and 2 are reported by the CT-API layer
// itself when no library is loaded or the terminal was not initialised.
// clang-format off
constexpr CodeText<int8_t> kCtapiResults[] = {
    {-128, "", "Unknown error"},
    {-127, "", "Process cancelled or access denied"},
    {-11, "", "Memory allocation error"},
    {-10, "", "Terminal disconnected or not powered"},
    {-8, "", "Terminal busy"},
    {-1, "", "Invalid parameter"},
    {0, "", "OK"},
    {1, "", "CTAPI library not loaded"},
    {2, "", "CTAPI not initialized"},
};
// clang-format on
static_assert(strictlyAscending<int8_t>(kCtapiResults));

} // namespace

std::string_view DESFireStatusToString(uint8_t status) {
    return textOf<uint8_t>(kDesfireStatus, status, "");
}

std::string_view MFPlusStatusToString(uint8_t status) {
    return textOf<uint8_t>(kMfplusStatus, status, "");
}

std::string_view CTAPIErrorToString(int8_t code) {
    return textOf<int8_t>(kCtapiResults, code, "");
}

} // namespace tessaline::hostlib
