// Fuzzes GetBERValue and the element reader: the first input byte gives the length of the
// tag list (taken from the following bytes), the rest is the BER data.
#include <algorithm>
#include <cstdlib>

#include "hostlib/capfiles/ber_value.h"

using namespace tessaline::hostlib;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t tagLen = std::min<size_t>(data[0] % 8, size - 1);
    const Bytes tags(data + 1, tagLen);
    const Bytes ber(data + 1 + tagLen, size - 1 - tagLen);

    // Whatever is found is a piece of the data.
    const std::string found = GetBERValue(ber, tags);
    if (found.size() > ber.size()) std::abort();
    if (!found.empty() &&
        std::search(ber.begin(), ber.end(), found.begin(), found.end(),
                    [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }) == ber.end())
        std::abort();

    // An element never reaches past its data, and its value lies inside it.
    for (size_t offset = 0; offset < ber.size(); ++offset) {
        const Bytes rest = ber.subspan(offset);
        auto e = readBerElement(rest);
        if (!e) continue;
        if (e->size > rest.size() || e->value.data() < rest.data() ||
            e->value.data() + e->value.size() != rest.data() + e->size)
            std::abort();
    }
    return 0;
}
