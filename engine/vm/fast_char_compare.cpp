// Compare of two Chars (a character of a string against a character constant, say): the
// ordinal order of their codes, as the interpreter compares them.
#include "fast_ops.h"

#include <array>
#include <utility>

#include "arith.h"

namespace tessaline::engine {

template <CompareOp Op> const Instr* FastOps::compareCharT(const Instr* ip, TPSExec& e) {
    uint8_t* d = fastValue<uint8_t>(e.stack_, e.stackBase_, ip->a);
    const uint8_t* l = fastValue<uint8_t>(e.stack_, e.stackBase_, ip->b);
    const uint8_t* r = fastValue<uint8_t>(e.stack_, e.stackBase_, ip->c);
    if (!d || !l || !r) return interpreted(ip, e);
    *d = compareIntegers(Op, int32_t{*l}, int32_t{*r}) ? 1 : 0;
    return ip + 1;
}

Handler FastOps::compareChar(uint8_t op) {
    static const auto t = []<size_t... I>(std::index_sequence<I...>) {
        return std::array<Handler, sizeof...(I)>{compareCharT<static_cast<CompareOp>(I)>...};
    }
    (std::make_index_sequence<kOrderCompareOpCount>());
    return op < t.size() ? t[op] : nullptr;
}

} // namespace tessaline::engine
