#pragma once
// Script routines as host callbacks: a procedural value of the script turned into a C++
// callable that runs the routine in the VM.
#include <memory>

#include "engine/classes/host_object.h"
#include "engine/stdlib/object.h"

namespace tessaline::engine {

// The callable behind a TNotifyEvent made from a script routine. Running it after the VM
// was cleared does nothing; an error in the routine is raised again in the caller.
struct ScriptNotifyEvent {
    std::shared_ptr<ObjectRegistry> registry;
    ProcPtrValue value;
    void operator()(stdlib::TObject& sender) const;
};

// A nil procedural value (routine 0, the main routine, a routine number that does not
// exist, or an imported routine) gives an empty callback.
stdlib::TNotifyEvent makeNotifyEvent(std::shared_ptr<ObjectRegistry> registry, const ProcPtrValue& value);
// The procedural value behind a callback made by makeNotifyEvent; nil for anything else.
ProcPtrValue notifyEventValue(const stdlib::TNotifyEvent& event);

} // namespace tessaline::engine
