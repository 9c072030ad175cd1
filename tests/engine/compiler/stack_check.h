#pragma once
// Walks every path through a routine's code and checks that the stack depth is the same
// on every path into an instruction: a jump that leaves a CASE, WITH or loop without
// dropping exactly its temporaries shows up as two depths meeting at one position.
#include <map>
#include <string>
#include <vector>

#include "engine/core/bytes.h"
#include "engine/core/container_reader.h"
#include "engine/core/opcodes.h"

namespace tessaline::engine::testing {

inline bool skipOperand(ByteReader& in, const Container& c) {
    auto kind = in.u8();
    if (!kind) return false;
    switch (*kind) {
    case 0:
        return in.u32().has_value();
    case 2:
    case 3:
        return in.u32() && in.u32();
    case 1: {
        auto t = in.u32();
        if (!t) return false;
        const InlineConstantSize size = inlineConstantSize(c.types, *t);
        if (size.counted()) {
            auto n = in.u32();
            return n && in.bytes(size_t(*n) * size.bytes);
        }
        return size.fixed() && in.bytes(size.bytes).has_value();
    }
    default:
        return false;
    }
}

// Empty result: balanced. Otherwise a description of the first fault.
inline std::string checkStackBalance(const Container& c, uint32_t routineNo) {
    const std::string& code = c.routines.at(routineNo).code;
    std::map<size_t, int> depthAt;
    std::vector<std::pair<size_t, int>> work{{0, 0}};
    auto reach = [&](size_t pos, int depth) -> std::string {
        auto [it, inserted] = depthAt.emplace(pos, depth);
        if (inserted) {
            work.emplace_back(pos, depth);
            return {};
        }
        if (it->second != depth)
            return "depth " + std::to_string(depth) + " and " + std::to_string(it->second) + " meet at " +
                   std::to_string(pos);
        return {};
    };
    depthAt[0] = 0;
    while (!work.empty()) {
        auto [pos, depth] = work.back();
        work.pop_back();
        for (;;) {
            ByteReader in(code, pos);
            auto opByte = in.u8();
            if (!opByte) return "runs off the end at " + std::to_string(pos);
            OpcodeInfo info = opcodeInfo(*opByte);
            if (info.name.empty()) return "bad opcode at " + std::to_string(pos);
            std::vector<int32_t> jumps;
            for (char s : info.shape) {
                bool ok = true;
                switch (s) {
                case 'o':
                    ok = skipOperand(in, c);
                    break;
                case 'b':
                    ok = in.u8().has_value();
                    break;
                case 'p':
                case 't':
                    ok = in.u32().has_value();
                    break;
                case 'j': {
                    auto j = in.i32();
                    ok = j.has_value();
                    if (ok) jumps.push_back(*j);
                    break;
                }
                }
                if (!ok) return "truncated instruction at " + std::to_string(pos);
            }
            size_t end = in.pos();
            auto op = static_cast<Opcode>(*opByte);
            int after = depth;
            switch (op) {
            case Opcode::PushType:
            case Opcode::PushCopy:
            case Opcode::PushVar:
                after = depth + 1;
                break;
            case Opcode::Pop:
                after = depth - 1;
                break;
            case Opcode::PopGoto:
                after = depth - 1;
                break;
            case Opcode::Pop2Goto:
                after = depth - 2;
                break;
            default:
                break;
            }
            if (after < 0) return "pops below the base at " + std::to_string(pos);
            for (int32_t j : jumps) {
                if (j == -1 && op == Opcode::PushExHandler) continue;
                auto target = static_cast<int64_t>(end) + j;
                if (target < 0 || target > static_cast<int64_t>(code.size()))
                    return "jump out of code at " + std::to_string(pos);
                std::string e = reach(static_cast<size_t>(target), after);
                if (!e.empty()) return e;
            }
            if (op == Opcode::Ret || op == Opcode::Goto || op == Opcode::PopGoto || op == Opcode::Pop2Goto)
                break;
            auto [it, inserted] = depthAt.emplace(end, after);
            if (!inserted) {
                if (it->second != after)
                    return "depth " + std::to_string(after) + " and " + std::to_string(it->second) +
                           " meet at " + std::to_string(end);
                break;
            }
            pos = end;
            depth = after;
        }
    }
    return {};
}

} // namespace tessaline::engine::testing
