// Calls of the host routines with a form of their own as one entry: the byte-buffer
// routines (FastOps::callBufferValue ...) and the string indexing StrGet. The
// compiler pushes a host routine's parameters from the last to the first, each as
//   PushType <parameter type>; Assign <new item>, <argument>    (a value)
//   PushVar <variable>                                          (a var parameter)
// or computes an argument into its new item with an expression of its own, then pushes the
// function's result slot, calls, stores the result and pops every item it pushed:
//   [PushType <result type>;] Call <routine>; [Assign <destination>, <result>;] Pop ...
// The entry covers the pushes from the first simple one on; the parameters pushed before
// it are the items on top of the stack when it runs.
#include "decoder.h"

namespace tessaline::engine::decoding {

// The shape from list[i] on: the pushes up to the Call (or up to the result slot right
// before it), the Call, the result's store and the Pops that follow.
std::optional<CallShape> Decoder::callShape(const std::vector<Parsed>& list, size_t i) const {
    CallShape c;
    size_t k = i;
    while (k < list.size()) {
        const Parsed& p = list[k];
        if (p.op == Opcode::PushVar) {
            if (p.o[0].kind != OperandKind::Variable) return std::nullopt;
            c.pushes.push_back({&p.o[0], INT64_MIN, BaseType::Array, true, nullptr});
            ++k;
        } else if (p.op == Opcode::PushType && opAt(list, k + 1, Opcode::Call)) {
            if (p.number >= FastOps::typeCount(e_)) return std::nullopt;
            c.result = true;
            c.resultType = FastOps::type(e_, p.number);
            ++k;
            break;
        } else if (p.op == Opcode::PushType && opAt(list, k + 1, Opcode::Assign) &&
                   slotOperand(list[k + 1].o[0]) && p.number < FastOps::typeCount(e_)) {
            const TPSTypeRec* t = FastOps::type(e_, p.number);
            c.pushes.push_back({&list[k + 1].o[1], slotOf(list[k + 1].o[0].var), t->baseType(), false, t});
            k += 2;
        } else {
            break;
        }
    }
    if (!opAt(list, k, Opcode::Call)) return std::nullopt;
    c.call = k;
    if (c.result) {
        if (opAt(list, k + 1, Opcode::Assign)) c.store = &list[k + 1];
    }
    for (size_t m = k + 1 + (c.store ? 1 : 0); opAt(list, m, Opcode::Pop); ++m)
        ++c.pops;

    // Where the first push of the entry lands: every Assign of the shape must agree.
    int64_t& entry = c.entry;
    auto agree = [&entry](int64_t at) {
        if (entry >= 0 && entry != at) return false;
        entry = at;
        return at >= 1;
    };
    for (size_t m = 0; m < c.pushes.size(); ++m)
        if (c.pushes[m].slot != INT64_MIN && !agree(c.pushes[m].slot - static_cast<int64_t>(m)))
            return std::nullopt;
    if (c.store) {
        if (!slotOperand(c.store->o[1]) ||
            !agree(slotOf(c.store->o[1].var) - static_cast<int64_t>(c.pushes.size())))
            return std::nullopt;
    }
    return c;
}

size_t Decoder::bufferCall(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const std::optional<CallShape> shape = callShape(list, i);
    if (!shape) return 0;
    const std::vector<CallPush>& pushes = shape->pushes;
    const size_t k = shape->call;
    const bool result = shape->result;
    const Parsed* store = shape->store;
    const FastOps::InlineCall call = FastOps::inlineCall(e_, list[k].number);
    if (!call.fn || call.function != result || pushes.size() > call.params || (result && !store)) return 0;
    const size_t pops = k + 1 + (store ? 1 : 0);
    const uint32_t popCount = call.params + (result ? 1 : 0);
    if (shape->pops < popCount) return 0;

    // Where the first push of the entry lands.
    const auto pre = static_cast<uint32_t>(call.params - pushes.size());
    const int64_t entry = shape->entry;
    if (entry >= 0 && static_cast<int64_t>(pre) >= entry) return 0; // pushed below the frame
    auto before = [&shape](const RawOperand& r) { return shape->before(r); };

    // Pushes run from the last parameter to the first: pushes[m] is parameter
    // params - pre - m.
    for (size_t m = 0; m < pushes.size(); ++m) {
        const CallPush& p = pushes[m];
        const uint32_t param = call.params - pre - static_cast<uint32_t>(m);
        if (!before(*p.argument)) return 0;
        std::optional<FastOperand> f;
        if (param == 1) {
            // The buffer or the string: a variable, passed by value or as a var parameter
            // (whose type the entry checks when it runs).
            if ((!p.byReference && p.type != call.first) || p.byReference != call.firstByReference ||
                p.argument->kind != OperandKind::Variable)
                return 0;
            if (slotOperand(*p.argument)) {
                f = FastOperand{};
                f->kind = FastKind::Slot;
                f->slot = slotOf(p.argument->var);
            } else if (StackItem* g = FastOps::global(e_, p.argument->var);
                       g && g->type->baseType() == call.first) {
                f = FastOperand{};
                f->kind = FastKind::Addr;
                f->addr = g->data();
            }
            if (f) out.c = *f;
        } else {
            // The offset (an Integer) or the value (a Byte).
            const BaseType want = param == 2 ? BaseType::S32 : BaseType::U8;
            if (p.byReference || p.type != want) return 0;
            f = fast(*p.argument, BaseType::S32, false);
            if (!f) f = fast(*p.argument, BaseType::U8, false);
            if (f) (param == 2 ? out.b : out.a) = *f;
        }
        if (!f) return 0;
    }
    if (store) {
        if (!before(store->o[0])) return 0;
        auto d = fast(store->o[0], call.result, true);
        if (!d && call.result == BaseType::S32) d = fast(store->o[0], BaseType::U8, true);
        if (!d) return 0;
        out.a = *d;
    }
    out.fn = call.fn;
    out.op = static_cast<uint8_t>(pre);
    out.slot = entry;
    out.routine = list[k].number;
    out.next = list[pops + popCount - 1].next;
    return pops + popCount - i;
}

// PushType Char; <the StrGet entry's parts, storing into the new item>; Compare op, b,
// <item>, y (or y, <item>); Pop: one comparison of s[i] in a Boolean expression, with b a
// Boolean below the item and y a Char constant or global (FastOps::compareStrGet).
size_t Decoder::charTest(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const Parsed& push = list[i];
    if (push.op != Opcode::PushType || push.number >= FastOps::typeCount(e_) ||
        FastOps::type(e_, push.number)->baseType() != BaseType::Char)
        return 0;
    Instr get;
    get.pos = list[i + 1 < list.size() ? i + 1 : i].pos;
    const size_t parts = i + 1 < list.size() ? bufferCall(list, i + 1, get) : 0;
    if (!parts || get.fn != FastOps::callStrGet || get.op != 0 || get.slot < 2) return 0;
    const int64_t item = get.slot - 1;
    if (get.a.kind != FastKind::Slot || get.a.slot != item) return 0;
    const size_t k = i + 1 + parts;
    if (!opAt(list, k, Opcode::Compare) || !opAt(list, k + 1, Opcode::Pop)) return 0;
    const Parsed& cmp = list[k];
    const bool left = slotOperand(cmp.o[1]) && slotOf(cmp.o[1].var) == item;
    const RawOperand& other = left ? cmp.o[2] : cmp.o[1];
    const RawOperand& mine = left ? cmp.o[1] : cmp.o[2];
    if (!slotOperand(mine) || slotOf(mine.var) != item || slotOperand(other) ||
        knownType(other) != BaseType::Char || !slotOperand(cmp.o[0]) || slotOf(cmp.o[0].var) >= item)
        return 0;
    auto b = fast(cmp.o[0], BaseType::U8, true);
    auto y = fast(other, BaseType::Char, false);
    if (!b || !y || !FastOps::compareStrGet(cmp.byte, left)) return 0;
    out.fn = FastOps::compareStrGet(cmp.byte, left);
    out.a = *b;
    out.b = get.b;
    out.c = get.c;
    out.d = &out_.operands.emplace_back(*y);
    out.slot = item;
    out.next = list[k + 1].next;
    return k + 2 - i;
}

} // namespace tessaline::engine::decoding
