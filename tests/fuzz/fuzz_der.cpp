// Fuzzes the two DER readers: the first input byte gives the length of the identifier to
// search for (taken from the following bytes), the rest is the DER buffer.
#include <algorithm>
#include <cstdlib>

#include "crypto/der.h"

using namespace tessaline::crypto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t oidLen = std::min<size_t>(data[0] % 16, size - 1);
    const ByteView oid(data + 1, oidLen);
    const ByteView buffer(data + 1 + oidLen, size - 1 - oidLen);

    const Bytes found = GetASN1ObjectData(buffer, oid);
    // Whatever is found is a piece of the buffer.
    if (!found.empty() &&
        std::search(buffer.begin(), buffer.end(), found.begin(), found.end()) == buffer.end())
        std::abort();

    ECParameters params;
    const bool ok = DecodeECParameters(buffer, params);
    if (!ok && (!params.Order.empty() || !params.A.empty() || !params.B.empty() || !params.GX.empty() ||
                !params.GY.empty()))
        std::abort();
    if (ok && params.GX.size() != params.GY.size()) std::abort();
    // The whole input as parameters too (the identifier split is arbitrary).
    DecodeECParameters(ByteView(data, size), params);
    return 0;
}
