// Sleep, GetTickCount, Sound and Beep.
#include <algorithm>

#include "hostlib/registration/host_args.h"
#include "sound.h"
#include "system_handlers.h"
#include "waiting.h"

namespace tessaline::hostlib::sysfn {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

bool beep(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
    hostOf(p).console.sink().bell();
    return true;
}

// Waits, letting events run; a stop ends the wait at once (the script stops right after).
bool sleep(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    stoppableWait(hostOf(p), HostArgs::procedure(s).UInt(0));
    return true;
}

// No tone generator is assumed: the bell sounds and the call lasts the tone's duration.
bool sound(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    Tone tone = clampedTone(a.Int(0), a.Int(1));
    HostContext& host = hostOf(p);
    host.console.sink().bell();
    stoppableWait(host, static_cast<uint32_t>(tone.durationMs));
    return true;
}

bool getTickCount(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultUInt(tickCount());
    return true;
}

} // namespace tessaline::hostlib::sysfn
