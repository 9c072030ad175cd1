// Every cipher mode, digest and MAC routine run from a script on random data of several
// lengths (around the block sizes, and past 65536 bytes) and with keys of wrong lengths,
// against OpenSSL with the padding rule of the routine applied on the OpenSSL side.
#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include "crypto_script.h"
#include "tests/crypto/oracle.h"

namespace tessaline::hostlib::testing {
namespace {

using crypto::Bytes;
using crypto::ByteView;
using namespace crypto::test;

Bytes zeroExtended(ByteView d, size_t b) {
    return crypto::zeroExtendToBlocks(d, b);
}

// Whole blocks, and empty data, are returned without padding. With 8-byte blocks, 9 bytes become
// 10 with the 80 and are then filled with zeros to 16; 15 bytes become 16 with the 80 alone.
Bytes pad80IfPartial(ByteView d, size_t b) {
    Bytes out(d.begin(), d.end());
    if (d.size() % b == 0) return out;
    out.push_back(0x80);
    out.resize((out.size() + b - 1) / b * b, 0);
    return out;
}

// Undoes 80 padding only where it is found: 41 80 00 becomes 41, but 41 00 00 keeps its zeros
// because no 80 stands before them.
Bytes strip80(Bytes d) {
    size_t end = d.size();
    while (end && d[end - 1] == 0)
        --end;
    if (end && d[end - 1] == 0x80) d.resize(end - 1);
    return d;
}

Bytes evpCmac(const char* cipher, ByteView key, ByteView data) {
    loadProviders();
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    // The array has to end with the end marker, and the 0 makes OpenSSL measure the cipher name
    // itself.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, const_cast<char*>(cipher), 0),
        OSSL_PARAM_construct_end()};
    // Room for an AES block. A DES-based CMAC fills only 8 bytes, so the result is cut to the
    // reported length below.
    Bytes out(16);
    size_t len = 0;
    const bool ok = EVP_MAC_init(ctx, key.data(), key.size(), params) &&
                    EVP_MAC_update(ctx, data.data(), data.size()) &&
                    EVP_MAC_final(ctx, out.data(), &len, out.size());
    // Both objects are released before the throw, so a failure leaks nothing.
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    if (!ok) throw std::runtime_error(std::string("CMAC failed ") + cipher);
    out.resize(len);
    return out;
}

// A CMAC whose chaining value starts at iv equals the standard CMAC of the message with
// iv XORed into its first block (for a non-empty message).
Bytes cmacWithIv(const char* cipher, ByteView key, ByteView iv, ByteView data, size_t b) {
    // CMAC starts from a zero chaining value, so the first block enters the cipher unchanged and
    // XORing iv into it has the same effect as starting from iv. The callers use this only for
    // messages of at least one block, since a shorter one would take in just part of iv.
    Bytes m(data.begin(), data.end());
    const Bytes v = crypto::fitLength(iv, b);
    for (size_t i = 0; i < b && i < m.size(); ++i)
        m[i] ^= v[i];
    return evpCmac(cipher, key, m);
}

// The CMAC of a message shorter than one block with the chaining value starting at iv, from
// the block cipher: E(iv xor K2 xor (m 80 00 ...)), K2 derived from L = E(0) as the standard
// defines. (Longer messages are checked with iv folded into their first block.)
Bytes cmacOfPartialBlock(const char* ecb, ByteView key, ByteView iv, ByteView m, size_t b, uint8_t rb) {
    // Shifts the block left by one bit as a big-endian number and, if a bit falls out at the top,
    // XORs rb into the last byte. The carry is read first because the loop overwrites v[0]; going
    // upwards, each step still sees the next byte unshifted. For 8 bytes and rb 1B, 80 00 .. 01
    // becomes 00 .. 02 and then 00 .. 19.
    auto dbl = [&](Bytes v) {
        const bool carry = v[0] & 0x80;
        for (size_t i = 0; i < b; ++i)
            v[i] = uint8_t((v[i] << 1) | (i + 1 < b ? v[i + 1] >> 7 : 0));
        if (carry) v[b - 1] ^= rb;
        return v;
    };
    // One doubling of L gives the subkey for a complete last block, the second gives K2 for a
    // partial one.
    const Bytes k2 = dbl(dbl(evpCipher(ecb, true, key, {}, Bytes(b, 0))));
    Bytes block = crypto::fitLength(iv, b);
    for (size_t i = 0; i < m.size(); ++i)
        block[i] ^= m[i];
    // Needs m shorter than b, or the index would leave the block. For an empty message the 80 goes
    // into the first byte.
    block[m.size()] ^= 0x80;
    for (size_t i = 0; i < b; ++i)
        block[i] ^= k2[i];
    return evpCipher(ecb, true, key, {}, block);
}

// With the same key in all three places, the first two steps of triple DES cancel out, so the
// result equals single DES with k8.
Bytes des3Key(ByteView k8) {
    Bytes k(k8.begin(), k8.end());
    k.insert(k.end(), k8.begin(), k8.end());
    k.insert(k.end(), k8.begin(), k8.end());
    return k;
}

// The data must hold at least b bytes, so callers deal with empty input beforehand.
Bytes lastBlock(const Bytes& c, size_t b) {
    return Bytes(c.end() - long(b), c.end());
}

// DESFire chaining with the triple-DES block operations: sending C = D(P xor C'), receiving P = E(C) xor C'.
Bytes desfire(bool send, ByteView key, ByteView iv, ByteView data) {
    Bytes chain = crypto::fitLength(iv, 8), out;
    // Sending pads a partial block with 80 and zeros; receiving fills it with zeros only and
    // removes an 80 padding from the result at the end.
    const Bytes in = send ? pad80IfPartial(data, 8) : zeroExtended(data, 8);
    for (size_t i = 0; i < in.size(); i += 8) {
        Bytes blk(in.begin() + long(i), in.begin() + long(i + 8));
        if (send) {
            for (int k = 0; k < 8; ++k)
                blk[k] ^= chain[k];
            // Sending runs the block decryption, and its output is the chaining value for the next
            // block.
            chain = evpCipher("DES-EDE-ECB", false, key, {}, blk);
            out.insert(out.end(), chain.begin(), chain.end());
        } else {
            Bytes p = evpCipher("DES-EDE-ECB", true, key, {}, blk);
            for (int k = 0; k < 8; ++k)
                p[k] ^= chain[k];
            // When receiving, the chaining value is the block as it came in, so it is replaced
            // only after the old one has been XORed into p.
            chain = blk;
            out.insert(out.end(), p.begin(), p.end());
        }
    }
    return send ? out : strip80(out);
}

// The expected result from the normalised key and initial value and the data.
using Oracle = Bytes (*)(ByteView key, ByteView iv, ByteView data);

// One row of the comparison table: a routine name as scripts write it, the sizes its key and
// initial value are fitted to, and the function that works out the expected bytes. An ivSize of 0
// also means that the script call passes only key and data.
struct RoutineCase {
    const char* routine;
    size_t keySize; // the size keys are normalised to
    size_t ivSize;  // 0: the routine takes no initial value
    Oracle oracle;
};
// Makes failure messages show the routine name; otherwise GoogleTest would print the raw bytes of
// the structure.
void PrintTo(const RoutineCase& c, std::ostream* os) {
    *os << c.routine;
}

// B selects the padding and is not a block size, which is 8 throughout. The value 80 means
// 80-padding when encoding, and the table's other value, 8, means zero fill. Decoding zero-fills a
// partial last block whatever B is, and strips 80 padding from the result.
template <const char* Name, bool Enc, size_t B> Bytes desFamily(ByteView k, ByteView iv, ByteView d) {
    const Bytes in = Enc && B == 80 ? pad80IfPartial(d, 8) : zeroExtended(d, 8);
    const Bytes out = evpCipher(Name, Enc, k, iv, in);
    return Enc ? out : strip80(out);
}

// A partial last block is padded with 80 in both directions. Decoding strips the result only if
// its input was partial: 17 bytes are padded to 32, decoded and stripped, while 16 bytes are
// decoded and keep whatever padding they contain.
template <const char* Name, bool Enc> Bytes aesMode(ByteView k, ByteView iv, ByteView d) {
    const bool partial = d.size() % 16 != 0;
    const Bytes out = evpCipher(Name, Enc, k, iv, pad80IfPartial(d, 16));
    return !Enc && partial ? strip80(out) : out;
}

// Named arrays, because a string literal cannot be a template argument. The DES-EDE names without
// a 3 take the two-part 16-byte key that the table gives for these routines.
constexpr char kDesEcb[] = "DES-ECB", kDesCbc[] = "DES-CBC", kTdesEcb[] = "DES-EDE-ECB",
               kTdesCbc[] = "DES-EDE-CBC";
constexpr char kAes128Ecb[] = "AES-128-ECB", kAes192Ecb[] = "AES-192-ECB", kAes256Ecb[] = "AES-256-ECB";
constexpr char kAes128Cbc[] = "AES-128-CBC", kAes192Cbc[] = "AES-192-CBC", kAes256Cbc[] = "AES-256-CBC";

// Zero initial value for the routines ending in 0.
template <Oracle O> Bytes zeroIv(ByteView k, ByteView, ByteView d) {
    // The caller's initial value is ignored. Only 8 bytes are handed on, as the routines wrapped
    // this way are all DES or triple DES.
    const Bytes iv(16, 0);
    return O(k, ByteView(iv).first(8), d);
}

// Padding is added even to whole blocks: 8 bytes become 16, and empty data becomes one block of 80
// and zeros. The data is chained with single DES under the first key half, and only the last block
// goes through the second half and the first again.
Bytes retailMac(ByteView k, ByteView iv, ByteView d) {
    Bytes padded(d.begin(), d.end());
    padded.push_back(0x80);
    padded.resize((padded.size() + 7) / 8 * 8, 0);
    const Bytes c = evpCipher("DES-CBC", true, k.first(8), iv, padded);
    const Bytes t = evpCipher("DES-ECB", false, k.subspan(8), {}, lastBlock(c, 8));
    return evpCipher("DES-ECB", true, k.first(8), {}, t);
}
// Without data there is no block to encrypt, so the chaining value itself is the result; lastBlock
// would have nothing to take.
Bytes tdesCbcMac(ByteView k, ByteView iv, ByteView d) {
    if (d.empty()) return Bytes(iv.begin(), iv.end());
    return lastBlock(evpCipher("DES-EDE-CBC", true, k, iv, zeroExtended(d, 8)), 8);
}
// The same chained MAC from a zero initial value, cut to its first 4 bytes.
Bytes macTdes(ByteView k, ByteView, ByteView d) {
    const Bytes iv(8, 0);
    const Bytes m = tdesCbcMac(k, iv, d);
    return Bytes(m.begin(), m.begin() + 4);
}
// Seven bytes or fewer go through the hand-built partial block; from 8 on, the first block is
// whole and can take in all of iv. 1B is the doubling constant for 64-bit blocks, as 87 below is
// for 128-bit ones.
Bytes cmacDes(ByteView k, ByteView iv, ByteView d) {
    return d.size() < 8 ? cmacOfPartialBlock("DES-ECB", k, iv, d, 8, 0x1B)
                        : cmacWithIv("DES-EDE3-CBC", des3Key(k), iv, d, 8);
}
Bytes cmacAes(ByteView k, ByteView iv, ByteView d) {
    return d.size() < 16 ? cmacOfPartialBlock("AES-128-ECB", k, iv, d, 16, 0x87)
                         : cmacWithIv("AES-128-CBC", k, iv, d, 16);
}
Bytes cmacDesfire(ByteView k, ByteView iv, ByteView d) {
    const Bytes m = cmacAes(k, iv, d);
    return Bytes(m.begin(), m.begin() + 8);
}
// Keeps the bytes at odd indexes, 1, 3 up to 15, so 16 bytes become 8; the DESFire variant above
// takes the first 8 instead.
Bytes cmacMfplus(ByteView k, ByteView iv, ByteView d) {
    const Bytes m = cmacAes(k, iv, d);
    Bytes out;
    for (size_t i = 1; i < 16; i += 2)
        out.push_back(m[i]);
    return out;
}

// The rows differ in ways the names do not show. Encode3DESCBC pads with 80 but Encode3DESECB
// fills with zeros; CalcMAC and CalcRetailMAC have the same oracle; CalcCMACTDES is checked
// against plain CBC chaining without CMAC subkeys. A new routine needs only a row here to run
// through both tests below.
const RoutineCase kRoutines[] = {
    {"EncodeDESECB", 8, 0, desFamily<kDesEcb, true, 8>},
    {"DecodeDESECB", 8, 0, desFamily<kDesEcb, false, 8>},
    {"EncodeDESCBC", 8, 8, desFamily<kDesCbc, true, 8>},
    {"DecodeDESCBC", 8, 8, desFamily<kDesCbc, false, 8>},
    {"EncodeDESCBC0", 8, 0, zeroIv<desFamily<kDesCbc, true, 8>>},
    {"DecodeDESCBC0", 8, 0, zeroIv<desFamily<kDesCbc, false, 8>>},
    {"Encode3DESECB", 16, 0, desFamily<kTdesEcb, true, 8>},
    {"Decode3DESECB", 16, 0, desFamily<kTdesEcb, false, 8>},
    {"Encode3DESCBC", 16, 8, desFamily<kTdesCbc, true, 80>},
    {"Decode3DESCBC", 16, 8, desFamily<kTdesCbc, false, 8>},
    {"Encode3DESCBC0", 16, 0, zeroIv<desFamily<kTdesCbc, true, 80>>},
    {"Decode3DESCBC0", 16, 0, zeroIv<desFamily<kTdesCbc, false, 8>>},
    {"Encode3DESFire", 16, 8, [](ByteView k, ByteView iv, ByteView d) { return desfire(true, k, iv, d); }},
    {"Decode3DESFire", 16, 8, [](ByteView k, ByteView iv, ByteView d) { return desfire(false, k, iv, d); }},
    {"EncodeAES128ECB", 16, 0, aesMode<kAes128Ecb, true>},
    {"DecodeAES128ECB", 16, 0, aesMode<kAes128Ecb, false>},
    {"EncodeAES192ECB", 24, 0, aesMode<kAes192Ecb, true>},
    {"DecodeAES192ECB", 24, 0, aesMode<kAes192Ecb, false>},
    {"EncodeAES256ECB", 32, 0, aesMode<kAes256Ecb, true>},
    {"DecodeAES256ECB", 32, 0, aesMode<kAes256Ecb, false>},
    {"EncodeAES128CBC", 16, 16, aesMode<kAes128Cbc, true>},
    {"DecodeAES128CBC", 16, 16, aesMode<kAes128Cbc, false>},
    {"EncodeAES192CBC", 24, 16, aesMode<kAes192Cbc, true>},
    {"DecodeAES192CBC", 24, 16, aesMode<kAes192Cbc, false>},
    {"EncodeAES256CBC", 32, 16, aesMode<kAes256Cbc, true>},
    {"DecodeAES256CBC", 32, 16, aesMode<kAes256Cbc, false>},
    {"CalcMAC", 16, 8, retailMac},
    {"CalcRetailMAC", 16, 8, retailMac},
    {"CalcMACTDES", 16, 0, macTdes},
    {"CalcCMACTDES", 16, 8, tdesCbcMac},
    {"CalcCMACDES", 8, 8, cmacDes},
    {"CalcCMACAES", 16, 16, cmacAes},
    {"CalcCMACDESFire", 16, 16, cmacDesfire},
    {"CalcCMACMFPlus", 16, 16, cmacMfplus},
};

// Empty on purpose: it ties the table to the tests, so both TEST_P bodies run once per row.
class RoutineAgainstOpenSsl : public ::testing::TestWithParam<RoutineCase> {};

// Data lengths around the block sizes, and one past 65536 bytes.
constexpr size_t kLengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 33, 1000, 70001};

TEST_P(RoutineAgainstOpenSsl, RandomData) {
    const RoutineCase& r = GetParam();
    // The seed comes from the routine name, so routines get different data while each one sees the
    // same data again on a repeated run with the same hash function.
    std::mt19937_64 rng(std::hash<std::string_view>{}(r.routine));
    CryptoScript s;
    for (size_t len : kLengths) {
        const Bytes key = randomBytes(rng, r.keySize), iv = randomBytes(rng, r.ivSize),
                    data = randomBytes(rng, len);
        const std::string got =
            r.ivSize ? s.call(r.routine, {key, iv, data}) : s.call(r.routine, {key, data});
        // Kept in a named variable because the view passed to the oracle points into it. Routines
        // without an initial value get 8 zero bytes, which their oracles ignore or replace.
        const Bytes ivOrZero = r.ivSize ? iv : Bytes(16, 0);
        ASSERT_EQ(got, toHex(r.oracle(key, ByteView(ivOrZero).first(r.ivSize ? r.ivSize : 8), data)))
            << "length " << len;
    }
}

// Keys and initial values of wrong lengths are zero-extended or cut to the routine's sizes.
TEST_P(RoutineAgainstOpenSsl, NormalisedKeyAndInitialValue) {
    const RoutineCase& r = GetParam();
    std::mt19937_64 rng(std::hash<std::string_view>{}(r.routine) + 1);
    CryptoScript s;
    // (key length, initial value length): empty, short and over-long ones.
    const std::pair<size_t, size_t> sizes[] = {{0, 0}, {5, 3}, {r.keySize + 9, r.ivSize + 5}};
    for (auto [keyLen, ivLen] : sizes) {
        const Bytes key = randomBytes(rng, keyLen), iv = randomBytes(rng, r.ivSize ? ivLen : 0);
        // 40 bytes are five whole DES blocks but two and a half AES blocks, so the AES routines
        // also take their padding path here.
        const Bytes data = randomBytes(rng, 40);
        const std::string got =
            r.ivSize ? s.call(r.routine, {key, iv, data}) : s.call(r.routine, {key, data});
        const Bytes fittedIv = crypto::fitLength(iv, r.ivSize ? r.ivSize : 8);
        // The script got the raw key and initial value, the oracle gets the fitted ones; they
        // agree only if the routine does the same fitting.
        ASSERT_EQ(got, toHex(r.oracle(crypto::fitLength(key, r.keySize), fittedIv, data)))
            << "key length " << keyLen;
    }
}

// The routine name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(CryptoRoutines, RoutineAgainstOpenSsl, ::testing::ValuesIn(kRoutines),
                         [](const auto& info) { return std::string(info.param.routine); });

struct DigestCase {
    const char* routine;
    const char* openSslName;
};
void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.routine;
}

class DigestAgainstOpenSsl : public ::testing::TestWithParam<DigestCase> {};

TEST_P(DigestAgainstOpenSsl, RandomData) {
    std::mt19937_64 rng(7);
    CryptoScript s;
    // The lengths surround the points where the digest's own padding spills into another block.
    // With 64-byte blocks, 55 bytes plus one marker byte and an 8-byte length fill a block exactly
    // and 56 need a second; for SHA-512, with 128-byte blocks and a 16-byte length, the same
    // happens at 111 and 112.
    for (size_t len : {0, 1, 55, 56, 63, 64, 65, 111, 112, 128, 1000, 70001}) {
        const Bytes data = randomBytes(rng, len);
        ASSERT_EQ(s.call(GetParam().routine, {data}), toHex(evpDigest(GetParam().openSslName, data)))
            << "length " << len;
    }
}

INSTANTIATE_TEST_SUITE_P(CryptoRoutines, DigestAgainstOpenSsl,
                         ::testing::Values(DigestCase{"CalcSHA1", "SHA1"}, DigestCase{"CalcSHA256", "SHA256"},
                                           DigestCase{"CalcSHA512", "SHA512"}, DigestCase{"CalcMD5", "MD5"},
                                           DigestCase{"CalcRIPEMD160", "RIPEMD160"}),
                         [](const auto& info) { return std::string(info.param.routine); });

// OpenSSL 3 no longer offers MD2: the RFC 1319 test suite instead.
TEST(Md2, Rfc1319Vectors) {
    CryptoScript s;
    // The inputs are the ASCII texts "a", "abc" and "message digest".
    EXPECT_EQ(s.hexOf("CalcMD2(H('61'))"), "32EC01EC4A6DAC72C0AB96FB34C0B5D1");
    EXPECT_EQ(s.hexOf("CalcMD2(H('616263'))"), "DA853B0D3F88D99B30283A69E6DED6BB");
    EXPECT_EQ(s.hexOf("CalcMD2(H('6D65737361676520646967657374'))"), "AB4F496BFB2A530B219FF33031FE06B0");
}

// RSA against OpenSSL's modular exponentiation, with the result padded to the data.
TEST(CalcRsa, AgainstOpenSsl) {
    std::mt19937_64 rng(11);
    CryptoScript s;
    BnCtx ctx(BN_CTX_new());
    for (size_t modLen : {1, 9, 64, 128, 256, 1536}) {
        // The exponent takes 2 to 5 bytes: a modulus of 1 byte gives 1 + 1, one of 64 bytes gives
        // 1 + 4.
        Bytes m = randomBytes(rng, modLen), e = randomBytes(rng, 1 + modLen % 5),
              d = randomBytes(rng, modLen);
        // Setting the top bit gives the modulus its full length and keeps it from being zero.
        m[0] |= 0x80;
        Bn r(BN_new());
        BN_mod_exp(r.get(), bn(d).get(), bn(e).get(), bn(m).get(), ctx.get());
        Bytes expected = bytesOf(r.get());
        // A result shorter than the data gets zero bytes in front, where they do not change the
        // value of a big-endian number.
        if (expected.size() < d.size()) expected.insert(expected.begin(), d.size() - expected.size(), 0);
        ASSERT_EQ(s.call("CalcRSA", {d, e, m}), toHex(expected)) << "modulus length " << modLen;
    }
}

} // namespace
} // namespace tessaline::hostlib::testing
