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
    out_.index.assign(static_cast<size_t>(len_) + 1, -1);
    out_.code.reserve(list.size() * 2 + 1);
    std::vector<std::pair<size_t, uint32_t>> jumps; // entry, byte target
    for (size_t i = 0; i < list.size();) {
        Instr fused;
        size_t parts = fuse(list, i, fused);
        if (parts > 1) {
            fused.skip = static_cast<uint32_t>(parts);
            out_.index[list[i].pos] = static_cast<int32_t>(out_.code.size());
            // The jump of the sequence: its last part, or the exit test's of a loop step.
            const Parsed& last = list[i + parts - (fused.loopPos ? 3 : 1)];
            if (last.op == Opcode::FlagGoto || last.op == Opcode::Goto)
                jumps.emplace_back(out_.code.size(),
                                   static_cast<uint32_t>(static_cast<int64_t>(last.next) + last.jump));
            out_.code.push_back(fused);
            for (size_t k = 0; k < parts; ++k) {
                if (k > 0) out_.index[list[i + k].pos] = static_cast<int32_t>(out_.code.size());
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

void decodeRoutine(TPSExec& exec, std::string_view code, DecodedRoutine& out) {
    decoding::Decoder d(exec, code, out);
    d.run();
}

} // namespace tessaline::engine
