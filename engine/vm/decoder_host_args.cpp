// Calls of any other host routine as one entry (FastOps::callHostWith): the argument
// pushes of the call's shape (decoder_host_calls.cpp) whose values are plain Integers,
// Int64s, one-byte values or strings, the result slot, the call of the routine's own
// handler, the result's store and the Pops. The routine reads its arguments from the
// stack as always; the entry only saves the round trips through the run loop, the copies
// of string variables a routine that only reads them is passed, and the copy of a string
// result into its destination (the result moves there).
#include "decoder.h"

namespace tessaline::engine::decoding {

namespace {

bool oneByte(BaseType t) {
    return t == BaseType::U8 || t == BaseType::S8 || t == BaseType::Char;
}

} // namespace

size_t Decoder::hostCall(const std::vector<Parsed>& list, size_t i, Instr& out) {
    const std::optional<CallShape> shape = callShape(list, i);
    if (!shape) return 0;
    const uint32_t routine = list[shape->call].number;
    if (routine >= FastOps::procCount(e_) || !FastOps::imported(e_, routine) ||
        FastOps::inlineCall(e_, routine).fn || FastOps::arrayLengthImport(e_, routine))
        return 0;
    const uint32_t own = static_cast<uint32_t>(shape->pushes.size()) + (shape->result ? 1 : 0);
    if (shape->pushes.size() > HostCallForm::kMaxArguments || shape->pops < own) return 0;
    // A call that pushes nothing itself is worth an entry only with its result's store.
    if (own == 0 || (shape->pushes.empty() && !shape->store)) return 0;
    HostCallForm form;
    form.pre = shape->pops - own;
    form.pops = shape->pops;
    form.result = shape->resultType;
    if (shape->entry >= 0 && static_cast<int64_t>(form.pre) >= shape->entry) return 0;
    const bool reads = FastOps::readsArguments(e_, routine);
    // A result stored into one of the entry's own items is the parts' business.
    if (shape->store && !shape->before(shape->store->o[0])) return 0;
    // Sources: only what is there before the entry's pushes (an element's index too).
    auto before = [&shape](const RawOperand& r) {
        if (!shape->before(r)) return false;
        if (r.kind != OperandKind::ElementVar) return true;
        RawOperand index;
        index.var = r.index;
        return shape->before(index);
    };
    for (const CallPush& p : shape->pushes) {
        if (!before(*p.argument)) return 0;
        HostArgument a;
        a.type = p.rec;
        if (p.byReference ||
            (p.type == BaseType::String && reads && p.argument->kind == OperandKind::Variable)) {
            // A plain variable, pointed at: PushVar's pointer, or the borrowed string.
            const RawOperand& v = *p.argument;
            if (v.kind != OperandKind::Variable) return 0;
            if (!slotOperand(v)) {
                StackItem* g = FastOps::global(e_, v.var);
                if (!g || (!p.byReference && g->type->baseType() != BaseType::String)) return 0;
            }
            a.kind = p.byReference ? HostArgument::Kind::Reference : HostArgument::Kind::Borrowed;
            a.source.kind = slotOperand(v) ? FastKind::Slot : FastKind::Addr;
            a.source.slot = slotOperand(v) ? slotOf(v.var) : 0;
            a.source.count = v.var;
            form.arguments.push_back(a);
            continue;
        }
        std::optional<FastOperand> f;
        switch (p.type) {
        case BaseType::S32:
            a.kind = HostArgument::Kind::Int32;
            f = fast(*p.argument, BaseType::S32, false);
            break;
        case BaseType::S64:
            a.kind = HostArgument::Kind::Int64OfInt32;
            f = fast(*p.argument, BaseType::S32, false);
            if (!f && knownType(*p.argument) == BaseType::S64 && p.argument->kind == OperandKind::Variable) {
                a.kind = HostArgument::Kind::Int64;
                f = fast(*p.argument, BaseType::S64, false);
            }
            break;
        case BaseType::String:
            a.kind = HostArgument::Kind::Text;
            f = textOperand(*p.argument, false);
            if (!f && knownType(*p.argument) == BaseType::Char) {
                a.kind = HostArgument::Kind::TextOfChar;
                f = fast(*p.argument, BaseType::Char, false);
            }
            break;
        default:
            if (!oneByte(p.type)) return 0;
            a.kind = HostArgument::Kind::Byte;
            f = fast(*p.argument, p.type, false);
            break;
        }
        if (!f) return 0;
        a.source = *f;
        form.arguments.push_back(a);
    }
    // The result's store when the entry has a plain form of it; otherwise the Assign's own
    // entry stores it.
    if (const Parsed* store = shape->store; store && before(store->o[0])) {
        const BaseType r = form.result->baseType();
        std::optional<FastOperand> d;
        if (r == BaseType::S32 || oneByte(r)) d = fast(store->o[0], r, true);
        if (r == BaseType::String) d = textOperand(store->o[0], true);
        if (r == BaseType::S64 && store->o[0].kind == OperandKind::Variable) d = fast(store->o[0], r, true);
        if (d) {
            form.store = true;
            form.dest = *d;
        }
    }
    form.storedByParts = shape->store && !form.store;
    auto span = [](uint64_t size) { return sizeof(StackItem) + ((size + 15) & ~uint64_t{15}); };
    for (const HostArgument& a : form.arguments)
        form.bytes += span(a.type && a.kind != HostArgument::Kind::Borrowed ? a.type->realSize()
                                                                            : sizeof(PointerValue));
    if (form.result) form.bytes += span(form.result->realSize());
    const Parsed& call = list[shape->call];
    form.callPos = call.pos;
    form.callNext = call.next;
    const size_t firstPop = shape->call + 1 + (shape->store ? 1 : 0);
    form.popPos = list[firstPop].pos;
    const size_t parts = firstPop + form.pops - i;
    out.fn = FastOps::callHostWith;
    out.slot = shape->entry;
    out.routine = routine;
    out.next = list[i + parts - 1].next;
    out.call = &out_.calls.emplace_back(std::move(form));
    return parts;
}

} // namespace tessaline::engine::decoding
