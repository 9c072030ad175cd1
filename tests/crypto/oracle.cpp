/*
 * Wraps OpenSSL so that the crypto tests can compare results with an independent implementation,
 * and converts between byte strings, hex text and BIGNUMs. The cipher and digest calls load the
 * providers first, fetch the algorithm by name and throw std::runtime_error on failure, so an
 * unknown name cannot pass for a result.
 */
#include "tests/crypto/oracle.h"

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/provider.h>

namespace tessaline::crypto::test {

namespace {
// Loaded once, unloaded at exit so leak checking sees no provider state.
struct Providers {
    // Named explicitly because loading legacy turns off OpenSSL's automatic fallback to the
    // default provider; AES and SHA-256 would then not be found.
    OSSL_PROVIDER* base = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    ~Providers() {
        if (legacy) OSSL_PROVIDER_unload(legacy);
        if (base) OSSL_PROVIDER_unload(base);
    }
};
} // namespace

void loadProviders() {
    static const Providers providers;
    if (!providers.base || !providers.legacy) throw std::runtime_error("cannot load the OpenSSL providers");
}

// The key's length is not passed on, so key must hold as many bytes as the named cipher takes.
// Padding is off: in a block mode such as CBC, data must be whole blocks, or the final step fails
// and this throws.
Bytes evpCipher(const char* name, bool encrypt, ByteView key, ByteView iv, ByteView data) {
    loadProviders();
    EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!c) throw std::runtime_error(std::string("no cipher ") + name);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    Bytes out(data.size() + 32);
    int n1 = 0, n2 = 0;
    bool ok =
        EVP_CipherInit_ex2(ctx, c, key.data(), iv.empty() ? nullptr : iv.data(), encrypt ? 1 : 0, nullptr) &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) &&
        EVP_CipherUpdate(ctx, out.data(), &n1, data.data(), int(data.size())) &&
        EVP_CipherFinal_ex(ctx, out.data() + n1, &n2);
    // Freed before the check so that the throw leaks neither object.
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(c);
    if (!ok) throw std::runtime_error(std::string("cipher failed ") + name);
    out.resize(size_t(n1 + n2));
    return out;
}

Bytes evpDigest(const char* name, ByteView data) {
    loadProviders();
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md) throw std::runtime_error(std::string("no digest ") + name);
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned len = 0;
    bool ok = EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr);
    EVP_MD_free(md);
    if (!ok) throw std::runtime_error(std::string("digest failed ") + name);
    out.resize(len);
    return out;
}

Bn bn(ByteView bytes) {
    return Bn(BN_bin2bn(bytes.data(), int(bytes.size()), nullptr));
}

Bn bnHex(const char* hex) {
    BIGNUM* b = nullptr;
    BN_hex2bn(&b, hex);
    return Bn(b);
}

// Writes the magnitude; a caller that cares about the sign must compare it separately.
Bytes bytesOf(const BIGNUM* b) {
    Bytes out(size_t(BN_num_bytes(b)));
    BN_bn2bin(b, out.data());
    if (out.empty()) out.push_back(0);
    return out;
}

// Pairs digits high then low and skips other characters. An unpaired last digit is dropped: "0A 1"
// gives the single byte 0A.
Bytes hex(std::string_view text) {
    Bytes out;
    int hi = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0) continue;
        if (hi < 0)
            hi = v;
        else
            out.push_back(uint8_t(hi * 16 + v)), hi = -1;
    }
    return out;
}

std::string toHex(ByteView bytes) {
    static constexpr char k[] = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : bytes)
        s += k[b >> 4], s += k[b & 15];
    return s;
}

} // namespace tessaline::crypto::test
