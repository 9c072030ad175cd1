/*
 * Generates RSA keys and computes modular powers on byte strings. A key pair consists of the
 * modulus, the exponent 65537 and the coefficient that ExtendedBinaryGcd yields for phi and e.
 */
#include "crypto/rsa.h"

#include "crypto/primes.h"
#include "crypto/word_integer.h"

namespace tessaline::crypto {

RsaKeyPair GenerateRSAKeyPair(int bits) {
    // A size out of range gives an empty pair, not an exception, so callers have to check the
    // result.
    if (bits < kMinRsaBits || bits > kMaxRsaBits) return {};
    const LongWordInteger e = LongWordInteger::FromHex("00010001");
    const LongWordInteger one(1);
    // p mod e = 1 would make e divide p-1; e is prime, so otherwise gcd(e, phi) = 1.
    auto coprimeToE = [](const LongWordInteger& p) { return p.ModSmall(65537) != 1; };
    for (;;) {
        // An odd size gives the extra bit to p: 2049 splits into 1025 and 1024.
        const LongWordInteger p = GeneratePrime(size_t(bits + 1) / 2, coprimeToE);
        const LongWordInteger q = GeneratePrime(size_t(bits) / 2, coprimeToE);
        if (p == q) continue;
        const LongWordInteger n = p * q;
        const LongWordInteger phi = (p - one) * (q - one);
        const GcdResult g = ExtendedBinaryGcd(phi, e);
        if (!(g.gcd == one) || n.BitLength() != size_t(bits)) continue;
        return {n.ToBytes(), e.ToBytes(), g.coefficient.ToBytes()};
    }
}

Bytes powModBytes(ByteView base, ByteView exponent, ByteView modulus) {
    return PowMod(LongWordInteger::FromBytes(base), LongWordInteger::FromBytes(exponent),
                  LongWordInteger::FromBytes(modulus))
        .ToMinimalBytes();
}

Bytes rsaTransform(ByteView data, ByteView exponent, ByteView modulus) {
    Bytes r = powModBytes(data, exponent, modulus);
    // Restores leading zeros that the minimal form drops: a 254-byte result for 256 bytes of data
    // gets two. A longer result stays as it is.
    if (r.size() < data.size()) r.insert(r.begin(), data.size() - r.size(), 0);
    return r;
}

} // namespace tessaline::crypto
