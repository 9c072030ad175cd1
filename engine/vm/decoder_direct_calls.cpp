// Calls of the built-ins with a rule on plain values (DirectRule: Length, Copy, Pos,
// StrToInt, IntToStr, UpperCase, Trim ...) as one entry, FastOps::callDirect: the call's
// shape (decoder_host_calls.cpp) with its result stored, each parameter either pushed by
// the entry from a string or a Char, an Integer or (for an Int64 parameter) an Integer or
// Int64 source, or pushed before it (an argument computed by an expression of its own).
#include "decoder.h"
#include "engine/vm/procs.h"

namespace tessaline::engine::decoding {

size_t Decoder::directCall(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const std::optional<CallShape> shape = callShape(list, i);
    if (!shape || !shape->result || !shape->store) return 0;
    const DirectRule* rule = FastOps::directRule(e_, list[shape->call].number);
    if (!rule || rule->shape == DirectRule::Shape::None) return 0;
    DirectCallForm form;
    form.rule = rule;
    form.params = rule->params();
    const std::vector<CallPush>& pushes = shape->pushes;
    if (pushes.size() > form.params || shape->pops < form.params + 1 ||
        shape->resultType->baseType() != rule->result())
        return 0;
    form.pre = form.params - static_cast<uint32_t>(pushes.size());
    if (shape->entry < 1 || static_cast<int64_t>(form.pre) >= shape->entry) return 0;
    auto before = [&shape](const RawOperand& r) {
        if (!shape->before(r)) return false;
        if (r.kind != OperandKind::ElementVar) return true;
        RawOperand index;
        index.var = r.index;
        return shape->before(index);
    };
    // pushes[m] is parameter params - pre - m.
    for (size_t m = 0; m < pushes.size(); ++m) {
        const CallPush& p = pushes[m];
        const uint32_t j = form.params - form.pre - static_cast<uint32_t>(m);
        const BaseType want = rule->param(j);
        if (p.byReference || p.type != want || !before(*p.argument)) return 0;
        std::optional<FastOperand> f;
        if (want == BaseType::String) {
            // A string, or a Char: the text of that one character, as the Assign makes it.
            f = textOperand(*p.argument, false);
            if (!f && knownType(*p.argument) == BaseType::Char) f = fast(*p.argument, BaseType::Char, false);
        }
        if (want == BaseType::S32) f = fast(*p.argument, BaseType::S32, false);
        if (want == BaseType::S64) {
            // An Integer widened as the Assign into the Int64 item does, or an Int64 variable.
            f = fast(*p.argument, BaseType::S32, false);
            if (!f && knownType(*p.argument) == BaseType::S64 && p.argument->kind == OperandKind::Variable)
                f = fast(*p.argument, BaseType::S64, false);
        }
        if (!f) return 0;
        form.args[j - 1] = *f;
    }
    const RawOperand& dest = shape->store->o[0];
    if (!before(dest)) return 0;
    std::optional<FastOperand> d;
    if (rule->result() == BaseType::String) d = textOperand(dest, true);
    if (rule->result() == BaseType::S32) d = fast(dest, BaseType::S32, true);
    if (!d) return 0;
    form.dest = *d;
    const size_t parts = shape->call + 2 + form.params + 1 - i;
    out.fn = FastOps::callDirect;
    out.slot = shape->entry;
    out.routine = list[shape->call].number;
    out.next = list[i + parts - 1].next;
    out.direct = &out_.directCalls.emplace_back(form);
    return parts;
}

} // namespace tessaline::engine::decoding
