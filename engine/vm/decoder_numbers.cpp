// Number sequences on temporaries.
#include "arith.h"
#include "decoder_sequence.h"
#include "fast_ops.h"
#include "number_tree.h"


namespace tessaline::engine::decoding {

// PushType (numbers, Boolean) ... : a sequence of the parts walkSequence takes, of
// temporaries of any number type (Int64, Double, Extended, Single, the integers) and
// Booleans, ending in a store or in a test and a branch, with nothing left on the stack
// (FastOps::numberSeq). Operand types are checked when it runs; every operand is read
// through the VM's own number rules.
size_t Decoder::numberExpression(const std::vector<Parsed>& list, size_t i, Instr& out) {
    struct NumberForm {
        Decoder& d;
        TempWalk& w;
        bool wide = false; // a temporary that is not an Integer or a Byte

        const TPSTypeRec* temporary(uint32_t typeNo) {
            if (typeNo >= FastOps::typeCount(d.e_)) return nullptr;
            const TPSTypeRec* t = FastOps::type(d.e_, typeNo);
            const BaseType b = t->baseType();
            if (!isIntegerType(b) && !isFloatType(b)) return nullptr;
            wide = wide || (b != BaseType::S32 && b != BaseType::U8);
            return t;
        }
        bool enter(const Parsed&) const { return true; }
        bool set(int) const { return true; }
        bool calc(int, uint8_t) const { return true; }
        bool compare(uint8_t) const { return true; }
        bool other(size_t&) const { return false; }

        // A slot at or above the first temporary, read other than as a temporary itself.
        bool reachesTemps(const RawOperand& r) const {
            if (r.kind == OperandKind::Constant || r.kind == OperandKind::Variable) return false;
            if (!w.firstKnown) return true;
            if (onSlot(r) && slotOf(r.var) >= w.first) return true;
            return r.kind == OperandKind::ElementVar && r.index >= container::kGlobalLimit &&
                   slotOf(r.index) >= w.first;
        }
        std::optional<ExprOperand> operand(const RawOperand& r, bool writable) {
            const int t = w.tempOf(r);
            if (t == -2 || (t >= 0 && writable) || reachesTemps(r)) return std::nullopt;
            ExprOperand o;
            if (t >= 0) {
                o.kind = ExprOperand::Kind::Reg;
                o.reg = static_cast<uint8_t>(t);
                return o;
            }
            auto f = d.numberOperand(r, writable);
            if (!f) return std::nullopt;
            o.fast = *f;
            return o;
        }
    };

    TempWalk w;
    NumberForm form{*this, w};
    const size_t k = walkSequence(list, i, w, form);
    const size_t parts = k - i;
    ExprSeq& q = w.q;
    // Integer-only sequences are the integer forms' (they fall back here only for operands
    // of other types, which a Boolean test of numbers has).
    const bool numbersOnly = form.wide || q.flag;
    if (!w.firstKnown || parts < 3 || w.depth != 0 || !numbersOnly || (!q.store && !(q.flag && q.branch)))
        return 0;
    q.firstSlot = w.first;
    ExprSeq& seq = out_.expressions.emplace_back(std::move(q));
    seq.numbers = buildNumberTree(seq);
    out.fn = FastOps::numberTreeFor(seq);
    out.seq = &seq;
    out.next = list[k - 1].next;
    return parts;
}

} // namespace tessaline::engine::decoding
