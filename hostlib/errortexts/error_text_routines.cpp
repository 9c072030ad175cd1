#include "error_text_routines.h"

#include "error_texts.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// One handler per conversion: the argument is read as the declared type's bits.
template <auto Text, typename Arg> bool codeText(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultString(Text(static_cast<Arg>(a.Int64(0))));
    return true;
}

// In registration order.
constexpr HostRoutine kRoutines[] = {
    {"function ErrorToString(ErrorCode:longint):string;", codeText<ErrorToString, int32_t>},
    {"function CardErrorToString(ErrorCode:Word):string;", codeText<CardErrorToString, uint16_t>},
    {"function DESFireStatusToString(ErrorCode:byte):string;", codeText<DESFireStatusToString, uint8_t>},
    {"function MFPlusStatusToString(ErrorCode:byte):string;", codeText<MFPlusStatusToString, uint8_t>},
    {"function WindowsErrorToString(ErrorCode:DWord):string;", codeText<WindowsErrorToString, uint32_t>},
};

} // namespace

std::span<const HostRoutine> errorTextRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
