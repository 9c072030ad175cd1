/*
 * Tests two DER readers: GetASN1ObjectData, which returns what follows a given object identifier,
 * and DecodeECParameters, which splits explicit curve parameters into byte fields. Input comes
 * from OpenSSL's own encoder or is nested by hand from the inside out with derElement and cat.
 * Accepted input is compared with the encoded bytes or with numbers read back from OpenSSL.
 * Refused input has to give an empty result or, for the decoder, false together with emptied
 * fields.
 */
#include <gtest/gtest.h>

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/x509.h>

#include "crypto/der.h"
#include "tests/crypto/oracle.h"

namespace tessaline::crypto {
namespace {

using namespace test;

// Both constants hold the identifier's contents without tag and length, so derElement(0x06, ...)
// has to wrap them wherever a whole element is needed.
const Bytes kEcPublicKey = hex("2A8648CE3D0201");
const Bytes kP256Oid = hex("2A8648CE3D030107");

// DER of explicit ECParameters, written by OpenSSL.
Bytes explicitParameters(int nid) {
    EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
    // Without this flag a group created by name is written as its identifier alone, and there
    // would be no parameters to decode.
    EC_GROUP_set_asn1_flag(g, OPENSSL_EC_EXPLICIT_CURVE);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d allocates the buffer itself, so the bytes are copied out before
    // OPENSSL_free releases them.
    int len = i2d_ECPKParameters(g, &der);
    Bytes out(der, der + len);
    OPENSSL_free(der);
    EC_GROUP_free(g);
    return out;
}

// Uses the shortest length form: 127 content bytes give 7F, 200 give 81 C8 and 300 give 82 01 2C.
// Two length bytes are the maximum here, so content has to stay below 65536 bytes.
Bytes derElement(uint8_t tag, ByteView content) {
    Bytes out{tag};
    if (content.size() < 0x80) {
        out.push_back(uint8_t(content.size()));
    } else if (content.size() < 0x100) {
        out.insert(out.end(), {0x81, uint8_t(content.size())});
    } else {
        out.insert(out.end(), {0x82, uint8_t(content.size() >> 8), uint8_t(content.size())});
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Der, ObjectDataAfterTheKeyTypeIdentifier) {
    // A named-curve SubjectPublicKeyInfo written by OpenSSL.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    unsigned char* der = nullptr;
    int len = i2d_PUBKEY(key, &der);
    const Bytes spki(der, der + len);
    OPENSSL_free(der);
    EVP_PKEY_free(key);
    // A following identifier comes back as contents alone: its header 06 08 is dropped and the 8
    // bytes remain.
    EXPECT_EQ(GetASN1ObjectData(spki, kEcPublicKey), kP256Oid);

    // With explicit parameters the whole SEQUENCE follows and is returned with its header.
    const Bytes params = explicitParameters(NID_X9_62_prime256v1);
    const Bytes explicitSpki =
        derElement(0x30, cat({derElement(0x30, cat({derElement(0x06, kEcPublicKey), params})),
                              derElement(0x03, hex("0004AABB"))}));
    EXPECT_EQ(GetASN1ObjectData(explicitSpki, kEcPublicKey), params);

    // Not present, too short, or the following element cut off: empty.
    EXPECT_TRUE(GetASN1ObjectData(spki, hex("2A8648CE3D0202")).empty());
    EXPECT_TRUE(GetASN1ObjectData(hex("06072A8648CE3D0201"), kEcPublicKey).empty());
    // Two SEQUENCE headers of at most 4 bytes each and the 9-byte identifier end by offset 17, so
    // a cut at 40 falls inside the parameters.
    const Bytes cut(explicitSpki.begin(), explicitSpki.begin() + 40);
    EXPECT_TRUE(GetASN1ObjectData(cut, kEcPublicKey).empty());
    // Identifiers inside other constructed elements (here a context tag) are not searched.
    const Bytes wrapped = derElement(
        0x30, cat({derElement(0xA0, cat({derElement(0x06, kEcPublicKey), derElement(0x06, kP256Oid)})),
                   derElement(0x05, {}), derElement(0x05, {})}));
    EXPECT_TRUE(GetASN1ObjectData(wrapped, kEcPublicKey).empty());
}

TEST(Der, ExplicitPrimeFieldParameters) {
    for (int nid : {NID_X9_62_prime256v1, NID_brainpoolP256r1, NID_secp384r1}) {
        SCOPED_TRACE(nid);
        const Bytes params = explicitParameters(nid);
        ECParameters out;
        ASSERT_TRUE(DecodeECParameters(params, out));
        EC_GROUP* g = EC_GROUP_new_by_curve_name(nid);
        BnCtx ctx(BN_CTX_new());
        Bn p(BN_new()), a(BN_new()), b(BN_new()), x(BN_new()), y(BN_new());
        EC_GROUP_get_curve(g, p.get(), a.get(), b.get(), ctx.get());
        EC_POINT_get_affine_coordinates(g, EC_GROUP_get0_generator(g), x.get(), y.get(), ctx.get());
        // The four curve values must be as wide as the field prime, 32 bytes for P-256 and 48 for
        // P-384, whatever their leading digits.
        const size_t size = size_t(BN_num_bytes(p.get()));
        EXPECT_EQ(out.A.size(), size);
        EXPECT_EQ(out.B.size(), size);
        EXPECT_EQ(out.GX.size(), size);
        EXPECT_EQ(out.GY.size(), size);
        // Order carries the field prime p here, not the number of points in the group.
        EXPECT_EQ(BN_cmp(bn(out.Order).get(), p.get()), 0);
        EXPECT_EQ(BN_cmp(bn(out.A).get(), a.get()), 0);
        EXPECT_EQ(BN_cmp(bn(out.B).get(), b.get()), 0);
        EXPECT_EQ(BN_cmp(bn(out.GX).get(), x.get()), 0);
        EXPECT_EQ(BN_cmp(bn(out.GY).get(), y.get()), 0);
        if (nid == NID_X9_62_prime256v1) {
            EXPECT_EQ(out.Order.size(), 33u); // the INTEGER's leading 00
        }
        EC_GROUP_free(g);
    }
}

TEST(Der, RejectsEveryOtherShapeWithEmptyOutputs) {
    const Bytes good = explicitParameters(NID_X9_62_prime256v1);
    auto rejected = [](ByteView b) {
        // The fields start out filled, so finding them empty afterwards proves that the decoder
        // cleared them.
        ECParameters out{Bytes{1}, Bytes{2}, Bytes{3}, Bytes{4}, Bytes{5}};
        bool ok = DecodeECParameters(b, out);
        return !ok && out.Order.empty() && out.GX.empty() && out.GY.empty() && out.A.empty() && out.B.empty();
    };
    EXPECT_TRUE(rejected(derElement(0x06, kP256Oid))); // named curve
    EXPECT_TRUE(rejected({}));
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_TRUE(rejected(ByteView(good).first(n))) << n;
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_TRUE(rejected(longer));
    // Every single-byte corruption either still decodes or is rejected cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes bad = good;
        bad[n] ^= 0xFF;
        ECParameters out;
        // Here the fields were empty from the start, so a refusal is repeated through the lambda,
        // which fills them first.
        if (!DecodeECParameters(bad, out)) {
            EXPECT_TRUE(rejected(bad));
        }
    }
}

// Lengths: 80 (indefinite), more than four length bytes, and lengths that would wrap
// around are refused; 81 80 is 128.
TEST(Der, LengthForms) {
    const Bytes oid = hex("2A03");
    const Bytes content128(128, 0x11);
    // The outer length is 4 bytes of identifier, 3 of header 04 81 80 and 128 of content: 135, or
    // 87 hex, which itself needs the 81 form.
    Bytes longForm =
        cat({hex("3081"), Bytes{uint8_t(4 + 3 + 128)}, hex("06022A03"), hex("048180"), content128});
    EXPECT_EQ(GetASN1ObjectData(longForm, oid), content128);
    // In the third string the contents start at offset 6, and 6 + FFFFFFFF is 5 in 32-bit
    // arithmetic, which would pass a plain bounds check.
    for (const char* bad :
         {"3080 06022A03 0401AA 0000", "3085 0000000008 06022A03 0401AA", "30 84 FFFFFFFF 06022A03 0401AA 00",
          "30 0A 06022A03 04 84 FFFFFFF0 AA 00", "30 0A 06022A03 04 80 AA 0000"}) {
        EXPECT_TRUE(GetASN1ObjectData(hex(bad), oid).empty()) << bad;
    }
}

} // namespace
} // namespace tessaline::crypto
