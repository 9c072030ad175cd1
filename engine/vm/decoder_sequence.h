#pragma once
// The walk that both sequence forms on temporaries (Integer and number) share: the parts
// they both take, with what each form accepts asked of the form.
#include <algorithm>
#include <optional>
#include <vector>

#include "decoder.h"

namespace tessaline::engine::decoding {

// A sequence on temporaries being read: its steps, the temporaries alive and where the
// first of them is on the stack.
struct TempWalk {
    ExprSeq q;
    uint32_t depth = 0;
    bool firstKnown = false;
    int64_t first = 0;
    bool sealed = false; // after the store or the flag only Pops and a final FlagGoto follow
    bool useful = false; // a part other than PushType, Pop and FlagGoto was taken

    // The register of a live temporary; -1 for anything else, -2 for a temporary's slot
    // that is not alive (the sequence is then not taken).
    int tempOf(const RawOperand& r) const {
        if (!firstKnown || !Decoder::slotOperand(r)) return -1;
        const int64_t k = Decoder::slotOf(r.var) - first;
        if (k < 0) return -1;
        return k < depth ? static_cast<int>(k) : -2;
    }
    // The first temporary written is taken for the newest one; a wrong guess only makes
    // the run-time check of the stack height fail.
    void learnFirst(const RawOperand& dest) {
        if (!firstKnown && Decoder::slotOperand(dest) && depth > 0) {
            first = Decoder::slotOf(dest.var) - static_cast<int64_t>(depth - 1);
            firstKnown = true;
        }
    }
};

// Walks list[i], list[i + 1] ... while each part is a step of the sequence; returns the
// number of the first part not taken. The parts both forms take (t a temporary):
//   PushType T           a new temporary, zero (Form::temporary says which types)
//   Pop                  the newest temporary dropped
//   SetFlag t            the flag from t; only Pops and a FlagGoto may follow
//   FlagGoto             after SetFlag: the branch, the last part
//   Assign t, s          t := s (Form::set says which registers)
//   Assign d, s          d not a temporary: the store, the last write of the sequence
//   CalcAssign op, t, s  t := t op s (Form::calc)
//   Compare op, t, l, r  t := l op r (Form::compare)
// Form also gives the operands (Form::operand), a test before each part (Form::enter,
// false ends the walk) and any other part it takes (Form::other, which may take several
// parts, leaving k at its last; also asked for a PushType of a type that is no temporary).
template <class Form>
size_t walkSequence(const std::vector<Parsed>& list, size_t i, TempWalk& w, Form& form) {
    ExprSeq& q = w.q;
    size_t k = i;
    for (; k < list.size(); ++k) {
        const Parsed& p = list[k];
        if (!form.enter(p)) break;
        if (p.op == Opcode::PushType) {
            if (w.sealed || w.depth >= ExprSeq::kMaxRegs) break;
            const TPSTypeRec* t = form.temporary(p.number);
            if (!t) {
                // Not a temporary: perhaps the start of a call the form takes as a step.
                if (!form.other(k)) break;
                w.useful = true;
                continue;
            }
            q.regType[w.depth] = t;
            q.steps.push_back({ExprStep::Op::Zero, 0, static_cast<uint8_t>(w.depth), {}, {}, t});
            q.maxDepth = std::max(q.maxDepth, ++w.depth);
            continue;
        }
        if (p.op == Opcode::Pop) {
            if (w.depth == 0) break;
            --w.depth;
            continue;
        }
        if (p.op == Opcode::FlagGoto) {
            if (q.flag) {
                q.branch = true;
                ++k;
            }
            break;
        }
        if (w.sealed) break;
        bool taken = false;
        switch (p.op) {
        case Opcode::Assign: {
            w.learnFirst(p.o[0]);
            const int t = w.tempOf(p.o[0]);
            if (t == -2) break;
            auto src = form.operand(p.o[1], false);
            if (!src) break;
            if (t >= 0) {
                if (!form.set(t)) break;
                q.steps.push_back({ExprStep::Op::Set, 0, static_cast<uint8_t>(t), *src, {}});
            } else {
                auto dest = form.operand(p.o[0], true);
                if (!dest) break;
                q.store = true;
                q.storeDest = *dest;
                q.storeSrc = *src;
                w.sealed = true;
            }
            taken = true;
            break;
        }
        case Opcode::CalcAssign: {
            w.learnFirst(p.o[0]);
            const int t = w.tempOf(p.o[0]);
            auto src = form.operand(p.o[1], false);
            if (t < 0 || !form.calc(t, p.byte) || !src) break;
            q.steps.push_back({ExprStep::Op::Calc, p.byte, static_cast<uint8_t>(t), *src, {}});
            taken = true;
            break;
        }
        case Opcode::Compare: {
            w.learnFirst(p.o[0]);
            const int t = w.tempOf(p.o[0]);
            auto l = form.operand(p.o[1], false);
            auto r = form.operand(p.o[2], false);
            if (t < 0 || !form.compare(p.byte) || !l || !r) break;
            q.steps.push_back({ExprStep::Op::Compare, p.byte, static_cast<uint8_t>(t), *l, *r});
            taken = true;
            break;
        }
        case Opcode::SetFlag: {
            const int t = w.tempOf(p.o[0]);
            if (t < 0) break;
            q.flag = true;
            q.flagReg = static_cast<uint8_t>(t);
            q.invert = p.byte;
            w.sealed = true;
            taken = true;
            break;
        }
        default:
            taken = form.other(k);
            break;
        }
        if (!taken) break;
        w.useful = true;
    }
    return k;
}

} // namespace tessaline::engine::decoding
