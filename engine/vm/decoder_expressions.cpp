// Integer sequences on temporaries.
#include <algorithm>
#include <cstring>

#include "decoder_sequence.h"
#include "fast_ops.h"

namespace tessaline::engine::decoding {

// An element of an array of Integers or Bytes (a global static or dynamic one, or a dynamic
// one in a stack item) whose index is in register `reg`.
std::optional<ExprOperand> Decoder::staticElement(const RawOperand& r, uint8_t reg) {
    StackItem* g = r.var < container::kGlobalLimit ? FastOps::global(e_, r.var) : nullptr;
    if (!g && !onSlot(r)) return std::nullopt;
    auto intLike = [](const TPSTypeRec* t) {
        return (t->baseType() == BaseType::S32 && t->realSize() == 4) ||
               (t->baseType() == BaseType::U8 && t->realSize() == 1);
    };
    if (!g || g->type->baseType() == BaseType::Array) {
        // A dynamic array of Integers or Bytes: the block and its element type are looked
        // up when the element is read or written.
        const TPSTypeRec* et = g ? static_cast<const TPSTypeRec_Array*>(g->type)->elementType() : nullptr;
        if (et && !intLike(et)) return std::nullopt;
        ExprOperand o;
        o.kind = ExprOperand::Kind::ElemReg;
        o.reg = reg;
        o.fast.kind = FastKind::DynElem;
        o.fast.type = et ? et->baseType() : BaseType::S32;
        if (g)
            o.fast.addr = g->data();
        else
            o.fast.slot = slotOf(r.var);
        return o;
    }
    if (g->type->baseType() != BaseType::StaticArray) return std::nullopt;
    const auto* t = static_cast<const TPSTypeRec_StaticArray*>(g->type);
    if (!intLike(t->elementType()) || t->count() <= 0) return std::nullopt;
    ExprOperand o;
    o.kind = ExprOperand::Kind::ElemReg;
    o.reg = reg;
    o.fast.type = t->elementType()->baseType();
    o.fast.addr = g->data();
    o.fast.count = static_cast<uint32_t>(t->count());
    return o;
}

// A store entry gets the form for its destination's kind; x := y op z of Integers through
// one Integer temporary the form that reads x, y and z directly (the sequence's own entry
// stays its fallback).
void Decoder::storeForm(const ExprSeq& q, Instr& out) {
    const bool jump = out.fn == FastOps::exprStoreJump;
    if (!jump && out.fn != FastOps::exprStore) return;
    // A buffer byte (SetBufferValue) is the general store's.
    if (q.storeDest.kind == ExprOperand::Kind::BufferByte) return;
    const FastOperand& dest = q.storeDest.fast;
    if (q.storeIndex)
        out.fn = FastOps::exprStoreTo(FastOps::StoreTo::Element, jump);
    else if (dest.kind == FastKind::Addr && dest.type == BaseType::S32)
        out.fn = FastOps::exprStoreTo(FastOps::StoreTo::Integer, jump);
    else if (dest.kind == FastKind::Slot)
        out.fn = FastOps::exprStoreTo(FastOps::StoreTo::Slot, jump);
    else if (dest.type == BaseType::S32)
        out.fn = FastOps::exprStoreTo(FastOps::StoreTo::Typed, jump);
    auto integer = [](const ExprOperand& o) {
        return o.kind == ExprOperand::Kind::Fast && o.fast.type == BaseType::S32;
    };
    if (q.steps.size() != 3 || q.maxDepth != 1 || !q.shortCircuits.empty() || q.flag) return;
    const ExprStep& zero = q.steps[0];
    const ExprStep& set = q.steps[1];
    const ExprStep& calc = q.steps[2];
    if (zero.op != ExprStep::Op::Zero || !zero.type || zero.type->baseType() != BaseType::S32 ||
        set.op != ExprStep::Op::Set || set.reg != 0 || !integer(set.a) || calc.op != ExprStep::Op::Calc ||
        calc.reg != 0 || !integer(calc.a) || q.storeSrc.kind != ExprOperand::Kind::Reg ||
        q.storeSrc.reg != 0 || !integer(q.storeDest))
        return;
    auto plain = [](const FastOperand& o) { return o.kind == FastKind::Addr || o.kind == FastKind::Slot; };
    const Handler h = FastOps::binaryStore(
        calc.code, jump, plain(q.storeDest.fast) && plain(set.a.fast) && plain(calc.a.fast));
    if (!h) return;
    out.fn = h;
    out.slot = q.firstSlot;
    out.a = q.storeDest.fast;
    out.b = set.a.fast;
    out.c = calc.a.fast;
}

// PushType (Integer or Boolean) ... : temporaries pushed, set, computed, compared, stored
// into one variable, tested and popped. Returns the number of parts covered (0: none).
// Besides the parts every sequence takes (walkSequence), this form takes:
//   CondGoto t / CondNotGoto t   a short-circuit jump forward, joined at its target
//   Neg t                        t := (t xor -1) + 1
//   BoolNot t                    t := t = 0
//   PushVar a; PushType Integer; Call GetArrayLength; Assign t, <result>; Pop; Pop
//                                t := the length of a
//   PushType TBuffer; Assign <new item>, b; PushType Byte; Call GetBufferValue;
//   Assign t, <result>; Pop; Pop
//                                t := the byte of b at the newest temporary (the offset,
//                                popped by the Pop that follows)
//   PushType TBuffer; Assign <new item>, b; PushType Integer; Call GetBufferLength;
//   Assign t, <result>; Pop; Pop
//                                t := the length of b
//   PushVar b; Call SetBufferValue; Pop
//                                the store: the byte of b at the newest temporary := the
//                                one below it (both popped by the Pops that follow)
// The sequence may end in Goto (the jump that follows a statement) after its store.
size_t Decoder::expression(const std::vector<Parsed>& list, size_t i, Instr& out) {
    // Short-circuit jumps not yet joined: target, depth and the steps' count at the jump.
    struct Pending {
        uint32_t target;
        uint32_t depth;
        ExprSeq::ShortCircuit sc;
    };
    struct IntegerForm {
        Decoder& d;
        TempWalk& w;
        const std::vector<Parsed>& list;
        std::vector<Pending> pending;

        // Integer and Byte temporaries (Booleans too) are computed; a Byte keeps its low 8 bits.
        bool isInt(int reg) const {
            const BaseType b = w.q.regType[reg]->baseType();
            return b == BaseType::S32 || b == BaseType::U8;
        }
        const TPSTypeRec* temporary(uint32_t typeNo) const {
            if (typeNo >= FastOps::typeCount(d.e_)) return nullptr;
            const TPSTypeRec* t = FastOps::type(d.e_, typeNo);
            return t->baseType() == BaseType::S32 || t->baseType() == BaseType::U8 ? t : nullptr;
        }
        bool set(int reg) const { return isInt(reg); }
        bool calc(int reg, uint8_t op) const { return isInt(reg) && op <= static_cast<uint8_t>(CalcOp::Xor); }
        bool compare(uint8_t op) const { return op <= static_cast<uint8_t>(CompareOp::Equal); }

        std::optional<ExprOperand> operand(const RawOperand& r, bool writable) {
            const int t = w.tempOf(r);
            if (t == -2) return std::nullopt;
            if (t >= 0) {
                if (writable || !isInt(t)) return std::nullopt;
                ExprOperand o;
                o.kind = ExprOperand::Kind::Reg;
                o.reg = static_cast<uint8_t>(t);
                return o;
            }
            if (r.kind == OperandKind::ElementVar && w.firstKnown && r.index >= container::kGlobalLimit &&
                slotOf(r.index) >= w.first) {
                const int64_t k = slotOf(r.index) - w.first;
                if (k >= w.depth || !isInt(static_cast<int>(k))) return std::nullopt;
                return d.staticElement(r, static_cast<uint8_t>(k));
            }
            auto f = d.fast(r, BaseType::S32, writable);
            if (!f) f = d.fast(r, BaseType::U8, writable);
            if (!f) return std::nullopt;
            ExprOperand o;
            o.fast = *f;
            return o;
        }

        // -x as (x xor -1) + 1, and not x as x = 0: steps on constants, same values.
        ExprOperand constant(int32_t v) {
            DecodedRoutine::Constant& c = d.out_.constants.emplace_back();
            std::memcpy(c.data, &v, 4);
            ExprOperand o;
            o.fast.kind = FastKind::Addr;
            o.fast.type = BaseType::S32;
            o.fast.addr = c.data;
            return o;
        }

        // Reaching the part at `pos`: the jumps to it join, innermost first; one jumping
        // past it, or one whose way round changed a register other than its own, ends the
        // sequence here.
        bool enter(const Parsed& p) {
            ExprSeq& q = w.q;
            while (!pending.empty() && pending.back().target == p.pos) {
                const Pending& j = pending.back();
                if (w.depth != j.depth) return false;
                for (size_t s = j.sc.hold; s < q.steps.size(); ++s)
                    if (q.steps[s].reg < w.depth && q.steps[s].reg != j.sc.reg) return false;
                q.shortCircuits.push_back(j.sc);
                q.shortCircuits.back().join = static_cast<uint32_t>(q.steps.size());
                pending.pop_back();
            }
            for (const Pending& j : pending)
                if (j.target <= p.pos) return false;
            return true;
        }

        bool other(size_t& k) {
            const Parsed& p = list[k];
            switch (p.op) {
            case Opcode::PushVar:
                return arrayLength(k) || setBufferValue(k);
            case Opcode::PushType:
                return bufferRead(k);
            case Opcode::CondGoto:
            case Opcode::CondNotGoto: {
                const int t = w.tempOf(p.o[0]);
                const int64_t target = static_cast<int64_t>(p.next) + p.jump;
                if (t < 0 || !isInt(t) || target <= p.next || target > d.len_) return false;
                if (!pending.empty() && pending.back().target < target) return false; // not nested
                ExprSeq::ShortCircuit sc;
                sc.hold = static_cast<uint32_t>(w.q.steps.size());
                sc.reg = static_cast<uint8_t>(t);
                sc.orElse = p.op == Opcode::CondGoto;
                pending.push_back({static_cast<uint32_t>(target), w.depth, sc});
                return true;
            }
            case Opcode::Neg:
            case Opcode::BoolNot: {
                const int t = w.tempOf(p.o[0]);
                if (t < 0 || !isInt(t)) return false;
                const auto reg = static_cast<uint8_t>(t);
                auto& steps = w.q.steps;
                if (p.op == Opcode::Neg) {
                    steps.push_back(
                        {ExprStep::Op::Calc, static_cast<uint8_t>(CalcOp::Xor), reg, constant(-1), {}});
                    steps.push_back(
                        {ExprStep::Op::Calc, static_cast<uint8_t>(CalcOp::Add), reg, constant(1), {}});
                } else {
                    ExprOperand self;
                    self.kind = ExprOperand::Kind::Reg;
                    self.reg = reg;
                    steps.push_back({ExprStep::Op::Compare, static_cast<uint8_t>(CompareOp::Equal), reg, self,
                                     constant(0)});
                }
                return true;
            }
            default:
                return false;
            }
        }

        // PushVar a; PushType Integer; Call GetArrayLength; Assign <temporary>, <result>;
        // Pop; Pop: the temporary := the length of a. The pointer and the result it pushes
        // are counted as three small items in the room the sequence needs.
        bool arrayLength(size_t& k) {
            const Parsed& p = list[k];
            if (k + 5 >= list.size() || list[k + 1].op != Opcode::PushType ||
                list[k + 2].op != Opcode::Call || list[k + 3].op != Opcode::Assign ||
                list[k + 4].op != Opcode::Pop || list[k + 5].op != Opcode::Pop ||
                list[k + 1].number >= FastOps::typeCount(d.e_) ||
                FastOps::type(d.e_, list[k + 1].number)->baseType() != BaseType::S32 ||
                list[k + 2].number >= FastOps::procCount(d.e_) ||
                !FastOps::arrayLengthImport(d.e_, list[k + 2].number) || p.o[0].kind != OperandKind::Variable)
                return false;
            const Parsed& assign = list[k + 3];
            w.learnFirst(assign.o[0]);
            const int t = w.tempOf(assign.o[0]);
            const RawOperand& res = assign.o[1];
            ExprOperand len;
            len.kind = ExprOperand::Kind::ArrayLength;
            StackItem* g = slotOperand(p.o[0]) ? nullptr : FastOps::global(d.e_, p.o[0].var);
            if (g && g->type->baseType() == BaseType::Array)
                len.fast.addr = g->data();
            else if (slotOperand(p.o[0]))
                len.fast.slot = slotOf(p.o[0].var);
            else
                return false;
            if (t < 0 || !isInt(t) || !slotOperand(res) || slotOf(res.var) != w.first + w.depth + 1 ||
                assign.o[0].kind != OperandKind::Variable)
                return false;
            w.q.steps.push_back({ExprStep::Op::Set, 0, static_cast<uint8_t>(t), len, {}});
            w.q.maxDepth = std::max(w.q.maxDepth, w.depth + 3);
            k += 5;
            return true;
        }

        // The routine list[k] calls, when it is one of the byte-buffer routines.
        FastOps::InlineCall bufferRoutine(size_t k) const {
            if (k >= list.size() || list[k].op != Opcode::Call) return {};
            return FastOps::inlineCall(d.e_, list[k].number);
        }
        // A buffer variable (not a temporary): a global dynamic array, or a stack item.
        std::optional<FastOperand> bufferVariable(const RawOperand& r) const {
            if (r.kind != OperandKind::Variable || w.tempOf(r) != -1) return std::nullopt;
            FastOperand f;
            if (slotOperand(r)) {
                if (w.firstKnown && slotOf(r.var) >= w.first) return std::nullopt;
                f.kind = FastKind::Slot;
                f.slot = slotOf(r.var);
                return f;
            }
            StackItem* g = FastOps::global(d.e_, r.var);
            if (!g || g->type->baseType() != BaseType::Array) return std::nullopt;
            f.addr = g->data();
            return f;
        }
        bool typeIs(const Parsed& p, BaseType t) const {
            return p.number < FastOps::typeCount(d.e_) && FastOps::type(d.e_, p.number)->baseType() == t;
        }

        // GetBufferValue(b, <newest temporary>) or GetBufferLength(b) into a temporary.
        bool bufferRead(size_t& k) {
            if (k + 6 < list.size() && list[k + 4].op == Opcode::Assign) w.learnFirst(list[k + 4].o[0]);
            if (k + 6 >= list.size() || !w.firstKnown || !typeIs(list[k], BaseType::Array) ||
                list[k + 1].op != Opcode::Assign || list[k + 2].op != Opcode::PushType ||
                list[k + 4].op != Opcode::Assign || list[k + 5].op != Opcode::Pop ||
                list[k + 6].op != Opcode::Pop)
                return false;
            const FastOps::InlineCall call = bufferRoutine(k + 3);
            const bool byte = call.fn == FastOps::callBufferValue;
            if (!byte && call.fn != FastOps::callBufferLength) return false;
            if (!typeIs(list[k + 2], byte ? BaseType::U8 : BaseType::S32)) return false;
            // The buffer's item right above the temporaries, the result's above it.
            const Parsed &arg = list[k + 1], &store = list[k + 4];
            if (!slotOperand(arg.o[0]) || slotOf(arg.o[0].var) != w.first + w.depth ||
                !slotOperand(store.o[1]) || slotOf(store.o[1].var) != w.first + w.depth + 1 ||
                store.o[0].kind != OperandKind::Variable)
                return false;
            if (byte && (w.depth == 0 || w.q.regType[w.depth - 1]->baseType() != BaseType::S32)) return false;
            const int t = w.tempOf(store.o[0]);
            auto buffer = bufferVariable(arg.o[1]);
            if (t < 0 || !isInt(t) || !buffer) return false;
            ExprOperand v;
            v.kind = byte ? ExprOperand::Kind::BufferByte : ExprOperand::Kind::BufferLength;
            v.reg = static_cast<uint8_t>(byte ? w.depth - 1 : 0);
            v.fast = *buffer;
            w.q.steps.push_back({ExprStep::Op::Set, 0, static_cast<uint8_t>(t), v, {}});
            w.q.maxDepth = std::max(w.q.maxDepth, w.depth + 2);
            k += 6;
            return true;
        }

        // SetBufferValue(b, <newest temporary>, <the one below>) as the sequence's store.
        bool setBufferValue(size_t& k) {
            if (k + 2 >= list.size() || w.depth < 2 || list[k + 2].op != Opcode::Pop ||
                bufferRoutine(k + 1).fn != FastOps::callSetBufferValue ||
                w.q.regType[w.depth - 1]->baseType() != BaseType::S32 ||
                w.q.regType[w.depth - 2]->baseType() != BaseType::U8)
                return false;
            auto buffer = bufferVariable(list[k].o[0]);
            if (!buffer) return false;
            ExprSeq& q = w.q;
            q.store = true;
            q.storeDest.kind = ExprOperand::Kind::BufferByte;
            q.storeDest.reg = static_cast<uint8_t>(w.depth - 1);
            q.storeDest.fast = *buffer;
            q.storeSrc = ExprOperand{};
            q.storeSrc.kind = ExprOperand::Kind::Reg;
            q.storeSrc.reg = static_cast<uint8_t>(w.depth - 2);
            q.maxDepth = std::max(q.maxDepth, w.depth + 1);
            w.sealed = true;
            k += 2;
            return true;
        }
    };

    TempWalk w;
    IntegerForm form{*this, w, list, {}};
    size_t k = walkSequence(list, i, w, form);
    // A jump out of the sequence, or to its very end (past its last part): not taken.
    if (!form.pending.empty()) return 0;
    const size_t parts = k - i;
    if (!w.useful || !w.firstKnown || parts < 3) return 0;
    ExprSeq& q = w.q;
    q.firstSlot = w.first;
    q.liveAtEnd = w.depth;
    out.fn = FastOps::exprSeq;
    if (w.depth == 0 && q.store && !q.flag) {
        out.fn = FastOps::exprStore;
        // The jump that follows a statement (back to a loop's test, past an else part).
        if (k < list.size() && list[k].op == Opcode::Goto) {
            out.fn = FastOps::exprStoreJump;
            ++k;
        }
    }
    if (w.depth == 0 && !q.store && q.flag && q.branch) out.fn = FastOps::exprBranch;
    if (w.depth > 0 && !q.store && !q.flag) out.fn = FastOps::exprPush;
    ExprSeq& seq = out_.expressions.emplace_back(std::move(q));
    buildExprTrees(seq);
    out.seq = &seq;
    storeForm(seq, out);
    out.next = list[k - 1].next;
    return k - i;
}

} // namespace tessaline::engine::decoding
