// Format, FloatToStrF and the small string and number routines the host declares.
#include <algorithm>

#include "engine/stdlib/errors.h"
#include "engine/stdlib/number_text.h"
#include "engine/vm/convert.h"
#include "engine/vm/errors.h"
#include "float_text.h"
#include "format_args.h"
#include "hostlib/random/general_random.h"
#include "hostlib/registration/host_args.h"
#include "system_handlers.h"

namespace tessaline::hostlib::sysfn {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

namespace {

unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// Negative, 0 or positive: the difference of the first bytes that differ, else of the lengths.
template <typename Fold> int32_t compareBytes(std::string_view a, std::string_view b, Fold fold) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int d = fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return static_cast<int32_t>(a.size() > b.size()) - static_cast<int32_t>(a.size() < b.size());
}

bool isTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

bool format(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string pattern = a.String(0);
    std::vector<FormatArg> args = formatArgsOf(a.item(1));
    try {
        a.ResultString(formatText(pattern, args, userNumberSettings()));
    } catch (const FormatError& e) {
        engine::throwVm(engine::ExecError::erException, e.what());
    }
    return true;
}

bool compareText(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultInt(compareBytes(a.String(0), a.String(1), asciiLower));
    return true;
}

bool compareStr(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultInt(compareBytes(a.String(0), a.String(1), [](unsigned char c) { return c; }));
    return true;
}

bool trimLeft(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string v = a.String(0);
    a.ResultString(std::string_view(v).substr(std::find_if_not(v.begin(), v.end(), isTrimmed) - v.begin()));
    return true;
}

bool trimRight(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string v = a.String(0);
    a.ResultString(
        std::string_view(v).substr(0, std::find_if_not(v.rbegin(), v.rend(), isTrimmed).base() - v.begin()));
    return true;
}

// Decimal or "$" hexadecimal, the rules of StrToInt; Value is 0 when the text is no integer.
bool tryStrToInt(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string text = a.String(0);
    try {
        a.SetInt(1, engine::stdlib::StrToInt(text));
        a.ResultBool(true);
    } catch (const engine::stdlib::StdlibError&) {
        a.SetInt(1, 0);
        a.ResultBool(false);
    }
    return true;
}

bool floatToStrF(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultString(floatToText(a.Real(0), floatLayoutOf(a.Int(1)), a.Int(2), a.Int(3), userNumberSettings()));
    return true;
}

// 32-bit wrapping, as the script's Integer does.
bool inc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    a.SetInt(0, static_cast<int32_t>(a.UInt(0) + 1u));
    return true;
}

bool dec(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    a.SetInt(0, static_cast<int32_t>(a.UInt(0) - 1u));
    return true;
}

// The character of the value's low 8 bits.
bool asc(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    engine::storeOrdinal(a.resultItem(), a.Int(0) & 0xFF);
    return true;
}

// 0 <= r < ARange from the general-purpose generator; 0 for a range of 0 or less.
bool random(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    int32_t range = a.Int(0);
    a.ResultInt(
        range > 0 ? static_cast<int32_t>(GeneralRandom::instance().below(static_cast<uint32_t>(range))) : 0);
    return true;
}

} // namespace tessaline::hostlib::sysfn
