// Decoding a routine's byte code into entries for the fast loop (see decoded.h).
#include "decoder.h"

namespace tessaline::engine {

namespace decoding {

void Decoder::run() {
    // Instructions in code order, up to the end or the first one that cannot be parsed.
    std::vector<Parsed> list;
    uint32_t pos = 0;
    while (pos < len_) {
        Parsed p;
        if (!parse(pos, p)) break;
        list.push_back(p);
        pos = p.next;
    }
    listAt_.assign(static_cast<size_t>(len_) + 1, -1);
    for (size_t k = 0; k < list.size(); ++k)
        listAt_[list[k].pos] = static_cast<int32_t>(k);
    // Where backward jumps go: loop heads, reached again every time round.
    std::vector<bool> loopHead(static_cast<size_t>(len_) + 1, false);
    for (const Parsed& p : list) {
        const bool jumps = p.op == Opcode::Goto || p.op == Opcode::FlagGoto || p.op == Opcode::CondGoto ||
                           p.op == Opcode::CondNotGoto;
        const int64_t target = static_cast<int64_t>(p.next) + p.jump;
        if (jumps && p.jump < 0 && target >= 0 && target <= len_)
            loopHead[static_cast<size_t>(target)] = true;
    }
    out_.index.assign(static_cast<size_t>(len_) + 1, -1);
    out_.code.reserve(list.size() * 2 + 1);
    std::vector<std::pair<size_t, uint32_t>> jumps; // entry, byte target
    // A fused entry for list[i] and the parts after it; the number of parts (0: none).
    auto place = [&](size_t i, Instr& fused, size_t parts) {
        fused.skip = static_cast<uint32_t>(parts);
        out_.index[list[i].pos] = static_cast<int32_t>(out_.code.size());
        // The jump of the sequence: its last part, or the exit test's of a loop step.
        const Parsed& last = list[i + parts - (fused.loopPos ? 3 : 1)];
        if (last.op == Opcode::FlagGoto || last.op == Opcode::Goto)
            jumps.emplace_back(out_.code.size(),
                               static_cast<uint32_t>(static_cast<int64_t>(last.next) + last.jump));
        out_.code.push_back(fused);
    };
    for (size_t i = 0; i < list.size();) {
        Instr fused;
        size_t parts = fuse(list, i, fused);
        if (parts > 1) {
            const size_t outer = out_.code.size();
            place(i, fused, parts);
            size_t innerEnd = 0; // parts up to here belong to a fused entry inside this one
            for (size_t k = 0; k < parts; ++k) {
                // A loop head inside the sequence (a loop that follows a routine's first
                // statement, say): the jump back lands on a fused entry of its own there,
                // counted among the entries the outer one skips.
                Instr inner;
                size_t n = 0;
                if (k > 0 && k >= innerEnd && loopHead[list[i + k].pos]) n = fuse(list, i + k, inner);
                if (n > 1 && k + n <= parts) {
                    place(i + k, inner, n);
                    ++out_.code[outer].skip;
                    innerEnd = k + n;
                } else if (k > 0) {
                    out_.index[list[i + k].pos] = static_cast<int32_t>(out_.code.size());
                }
                out_.code.push_back(single(list[i + k], jumps, out_.code.size()));
            }
            i += parts;
            continue;
        }
        out_.index[list[i].pos] = static_cast<int32_t>(out_.code.size());
        out_.code.push_back(single(list[i], jumps, out_.code.size()));
        ++i;
    }
    // Running past the last instruction, or into code that cannot be parsed: the
    // interpreter raises the error there.
    out_.index[pos] = static_cast<int32_t>(out_.code.size());
    Instr end;
    end.fn = FastOps::interpreted;
    end.pos = end.next = pos;
    out_.code.push_back(end);
    for (Instr& in : out_.code) {
        if (in.fn == FastOps::callScript) in.target = out_.at(in.next);
        if (!in.loopPos) continue;
        in.loop = out_.at(in.loopPos);
        if (!in.loop) in.fn = FastOps::firstPart;
    }
    for (auto [entry, target] : jumps) {
        Instr& in = out_.code[entry];
        if (in.fn == FastOps::interpreted) continue;
        const Instr* t = out_.at(target);
        if (t) {
            in.target = t;
        } else {
            // A target inside an instruction (or out of range): only the interpreter
            // follows it, instruction by instruction.
            in.fn = in.skip ? FastOps::firstPart : FastOps::interpreted;
        }
    }
    fuseLoops(out_);
}

} // namespace decoding

void decodeRoutine(TPSExec& exec, std::string_view code, DecodedRoutine& out, const TierRoutine* tier) {
    decoding::Decoder d(exec, code, out);
    if (tier) {
        Instr entry;
        entry.fn = FastOps::tierEntry;
        entry.tier = tier;
        out.code.reserve(code.size() + 2);
        out.code.push_back(entry);
    }
    d.run();
    if (tier) out.index[0] = 0; // a jump back to the start goes to the instruction's own entry
}

} // namespace tessaline::engine
