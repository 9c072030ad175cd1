/*
 * Carries script event handlers across the host boundary in both directions. makeNotifyEvent wraps
 * a routine and its registry in a ScriptNotifyEvent, and notifyEventValue recovers the procedural
 * value by asking the event for that target type.
 */
#include "engine/classes/callbacks.h"

#include "engine/vm/errors.h"

namespace tessaline::engine {

void ScriptNotifyEvent::operator()(stdlib::TObject& sender) const {
    TPSExec* exec = registry->exec();
    if (!exec) return;
    ObjectCell* slot = registry->cellOf(&sender);
    // The call holds a reference of its own while the routine runs.
    objectAddRef(slot);
    ValueRef param{reinterpret_cast<uint8_t*>(&slot), registry->objectType()};
    bool ok = exec->RunRoutine(value.routine, {&param, 1});
    // The routine may have assigned its parameter: release whatever the slot holds now.
    objectRelease(slot);
    // A false result with no error code set ends the event quietly.
    if (!ok && exec->ExceptionCode() != ExecError::ErNoError)
        throw VmError{exec->ExceptionCode(), exec->ExceptionString()};
}

stdlib::TNotifyEvent makeNotifyEvent(std::shared_ptr<ObjectRegistry> registry, const ProcPtrValue& value) {
    TPSExec* exec = registry ? registry->exec() : nullptr;
    if (!exec || value.routine == 0 || static_cast<int64_t>(value.routine) == exec->MainProcNo()) return {};
    TPSProcRec* p = exec->GetProcNo(value.routine);
    if (!p || p->imported()) return {};
    return ScriptNotifyEvent{std::move(registry), value};
}

ProcPtrValue notifyEventValue(const stdlib::TNotifyEvent& event) {
    if (const auto* s = event.target<ScriptNotifyEvent>()) return s->value;
    return {};
}

} // namespace tessaline::engine
