#pragma once
// Readable English texts for the result codes the card layer and scripts meet: PC/SC
// results, ISO 7816-4 status words, DESFire and MIFARE Plus status bytes, CT-API results
// and Windows system error codes. Pure functions; they never fail.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "code_text_table.h"

namespace tessaline::hostlib {

// PC/SC result code; "Unknown error code." for codes the table does not hold.
std::string_view ErrorToString(int32_t code);
// Status word SW1 SW2 (SW1 in the high byte).
std::string CardErrorToString(uint16_t sw);
// DESFire status byte; empty for unknown values.
std::string_view DESFireStatusToString(uint8_t status);
// MIFARE Plus status byte; empty for unknown values.
std::string_view MFPlusStatusToString(uint8_t status);
// CT-API result (signed; 1 and 2 are the CT-API layer's own codes); empty for unknown values.
std::string_view CTAPIErrorToString(int8_t code);
// Windows system error code; "Unknown." for codes without a text.
std::string_view WindowsErrorToString(uint32_t code);

// The text every failure line of the card, CT-API and terminal routines shows: a code below
// 0x80000000 (as unsigned 32 bits) is a Windows system error, any other a PC/SC result.
std::string_view ResultCodeToString(uint32_t code);

// The tables themselves, in code order, for places that list the codes by name.
std::span<const CodeText<uint32_t>> pcscErrorTable();
std::span<const CodeText<uint32_t>> windowsErrorTable();

} // namespace tessaline::hostlib
