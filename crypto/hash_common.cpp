/*
 * Finalises a hash into a buffer sized by its own GetDigestSize.
 */
#include "crypto/hash.h"

namespace tessaline::crypto {

Bytes finalizeDigest(TCustomBaseHash& h) {
    Bytes d(size_t(h.GetDigestSize()));
    h.Finalize(d);
    return d;
}

} // namespace tessaline::crypto
