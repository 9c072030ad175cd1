// Throughput of each primitive next to OpenSSL on the same data (16 B to 1 MiB), then a
// table of ratios (ours / OpenSSL: above 1 is faster for throughput, and for the RSA rows
// the time ratio, where below 1 is faster).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include "crypto/aes.h"
#include "crypto/block_modes.h"
#include "crypto/des.h"
#include "crypto/md5.h"
#include "crypto/ripemd160.h"
#include "crypto/rsa.h"
#include "crypto/sha1.h"
#include "crypto/sha256.h"
#include "crypto/sha512.h"
#include "crypto/word_integer.h"

namespace {

using namespace tessaline::crypto;

// Each size is a multiple of 16, so it holds whole AES and DES blocks and can run without padding.
// Size 0 must stay unused here because the results table takes it to mean "per operation".
constexpr size_t kSizes[] = {16, 256, 4096, 65536, 1 << 20};

// The same seed gives the same bytes on each call, which is how both sides of a comparison get
// identical data without sharing a buffer. Each byte is the low 8 bits of one 64-bit draw.
Bytes randomBytes(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

// One reusable OpenSSL cipher context per benchmark, as a caller would keep it.
void opensslCipher(benchmark::State& state, const char* name, bool encrypt, size_t size) {
    EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, name, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Seeds 1, 2 and 3 must match those in ours(). The key and IV are as long as the largest
    // cipher here needs; OpenSSL reads only the length its cipher asks for, such as 16 key bytes
    // for AES-128.
    const Bytes key = randomBytes(32, 1), iv = randomBytes(16, 2), data = randomBytes(size, 3);
    Bytes out(size + 32);
    for (auto _ : state) {
        int n1 = 0, n2 = 0;
        // Initialising inside the loop makes the key schedule part of the measured time, to match
        // our side, which builds its key object in every call.
        EVP_CipherInit_ex2(ctx, c, key.data(), iv.data(), encrypt, nullptr);
        // With padding on, encrypting 16 bytes would produce 32, and decrypting random data would
        // nearly always fail the padding check in the final call. The setting follows the init
        // because a new context has no cipher yet.
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_CipherUpdate(ctx, out.data(), &n1, data.data(), int(size));
        EVP_CipherFinal_ex(ctx, out.data() + n1, &n2);
        benchmark::DoNotOptimize(out.data());
    }
    // This total is what makes the library publish the bytes_per_second counter. RatioReporter
    // looks for that counter and would otherwise record a time for the row.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(c);
}

// The digest is fetched once, before the loop, so the lookup by name is not timed. Seed 4 is also
// the one ourDigest uses, so both hash the same bytes.
void opensslDigest(benchmark::State& state, const char* name, size_t size) {
    EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    const Bytes data = randomBytes(size, 4);
    // 64 bytes hold a SHA-512 result, the longest digest measured here.
    unsigned char out[64];
    unsigned len;
    for (auto _ : state) {
        EVP_Digest(data.data(), size, out, &len, md, nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    EVP_MD_free(md);
}

// Our side expands the key for every call (as the OpenSSL side initialises its context)
// and writes into a prepared output area of the same size.
template <class Fn> void ours(benchmark::State& state, size_t size, Fn fn) {
    const Bytes key = randomBytes(32, 1), iv = randomBytes(16, 2), data = randomBytes(size, 3);
    Bytes out(size);
    for (auto _ : state) {
        fn(ByteView(key), ByteView(iv), ByteView(data), std::span<uint8_t>(out));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

template <class H> void ourDigest(benchmark::State& state, size_t size) {
    const Bytes data = randomBytes(size, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(hashOf<H>(data));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

struct Pair {
    std::string primitive;
    std::function<void(benchmark::State&, size_t)> ours, openssl;
};

// RSA-2048: one key pair made by OpenSSL, used by both sides.
struct RsaFixture {
    // Kept after the numbers are extracted because the CRT benchmark decrypts with the key object
    // itself. It lives as long as the process.
    EVP_PKEY* key = nullptr;
    Bytes n, e, d, message;
    RsaFixture() {
        // The bit count travels through a variadic argument list, where OpenSSL reads a size_t, so
        // a plain int literal would have the wrong type.
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048));
        // The pointers must start as null: OpenSSL then allocates each number and leaves it to the
        // caller, and the lambda below frees it after copying.
        BIGNUM *bn = nullptr, *be = nullptr, *bd = nullptr;
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &bn);
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &be);
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_D, &bd);
        auto bytes = [](BIGNUM* b) {
            // The result has no leading zero bytes: 65537 becomes the three bytes 01 00 01. The
            // private exponent can therefore come out shorter than 256 bytes.
            Bytes out(size_t(BN_num_bytes(b)));
            BN_bn2bin(b, out.data());
            BN_free(b);
            return out;
        };
        n = bytes(bn), e = bytes(be), d = bytes(bd);
        message = randomBytes(256, 5);
        // A 2048-bit modulus has its top bit set, so a 256-byte message starting with a zero byte
        // is certainly smaller than n, as raw RSA requires.
        message[0] = 0;
    }
};
// The key pair is made on the first call, which comes from a benchmark body before its timed loop.
// A namespace-scope object would be built before main has loaded the providers.
RsaFixture& rsa() {
    static RsaFixture f;
    return f;
}

// Zero also means "not measured": the final table tests for it before dividing and before
// borrowing a value for the CRT row.
struct Result {
    double ours = 0, openssl = 0; // bytes per second, or seconds per operation for RSA
};
// Filled by RatioReporter during the run and read by main afterwards. The map's order is the
// table's order: by name, then by rising size, not by registration.
std::map<std::pair<std::string, size_t>, Result> results; // (primitive, size; 0 = per operation)

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Key generation reports only aggregates, and of those just the median is kept.
            // Ordinary runs pass through, and a later run with the same key replaces the earlier
            // value.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            // Turns "RSA-2048-keygen/ours/op/iterations:3/repeats:5_median" back into
            // "RSA-2048-keygen/ours/op"; each erase cuts to the end of the name. The iteration
            // count must agree with the one registered in main, or the last part would be
            // "iterations:4" and stoul would throw.
            for (const char* suffix : {"_median", "/repeats:5", "/iterations:3"})
                if (auto p = name.find(suffix); p != std::string::npos) name.erase(p);
            const bool isOurs = name.find("/ours") != std::string::npos;
            const std::string primitive = name.substr(0, name.find(isOurs ? "/ours" : "/openssl"));
            const std::string size = name.substr(name.rfind('/') + 1);
            // "AES-128-CBC-enc/ours/4096" gives the key (AES-128-CBC-enc, 4096), while a name
            // ending in "op" gets size 0.
            const auto key = std::make_pair(primitive, size == "op" ? size_t{0} : size_t(std::stoul(size)));
            auto it = run.counters.find("bytes_per_second");
            // Without a byte rate the value is CPU time per iteration in the run's own unit, so
            // dividing by the multiplier gives seconds: 250 ms / 1000 = 0.25.
            const double v = it != run.counters.end()
                                 ? double(it->second)
                                 : run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            (isOurs ? results[key].ours : results[key].openssl) = v;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    // Loading any provider explicitly turns off the automatic loading of the default one, so it
    // has to be named beside "legacy", which supplies single DES. Both must be in place before the
    // first fetch.
    OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER_load(nullptr, "legacy");
    benchmark::Initialize(&argc, argv);

    const std::vector<Pair> pairs = {
        {"AES-128-ECB-enc",
         [](auto& s, size_t n) {
             ours(s, n, [](auto k, auto, auto d, auto o) {
                 ecbInto(AesKey(AesKeySize::Aes128, k), Direction::Encrypt, d, o);
             });
         },
         [](auto& s, size_t n) { opensslCipher(s, "AES-128-ECB", true, n); }},
        {"AES-128-CBC-enc",
         [](auto& s, size_t n) {
             ours(s, n, [](auto k, auto iv, auto d, auto o) {
                 cbcInto(AesKey(AesKeySize::Aes128, k), Direction::Encrypt, iv, d, o);
             });
         },
         [](auto& s, size_t n) { opensslCipher(s, "AES-128-CBC", true, n); }},
        {"AES-256-CBC-dec",
         [](auto& s, size_t n) {
             // Random bytes serve as ciphertext, since without padding any whole number of blocks
             // can be decrypted.
             ours(s, n, [](auto k, auto iv, auto d, auto o) {
                 cbcInto(AesKey(AesKeySize::Aes256, k), Direction::Decrypt, iv, d, o);
             });
         },
         [](auto& s, size_t n) { opensslCipher(s, "AES-256-CBC", false, n); }},
        {"DES-ECB-enc",
         [](auto& s, size_t n) {
             ours(s, n, [](auto k, auto, auto d, auto o) { ecbInto(DesKey(k), Direction::Encrypt, d, o); });
         },
         [](auto& s, size_t n) { opensslCipher(s, "DES-ECB", true, n); }},
        {"3DES-CBC-enc",
         [](auto& s, size_t n) {
             ours(s, n, [](auto k, auto iv, auto d, auto o) {
                 cbcInto(TripleDesKey(k), Direction::Encrypt, iv, d, o);
             });
         },
         [](auto& s, size_t n) { opensslCipher(s, "DES-EDE-CBC", true, n); }},
        {"3DES-ECB-dec",
         [](auto& s, size_t n) {
             ours(s, n,
                  [](auto k, auto, auto d, auto o) { ecbInto(TripleDesKey(k), Direction::Decrypt, d, o); });
         },
         [](auto& s, size_t n) { opensslCipher(s, "DES-EDE-ECB", false, n); }},
        {"SHA-1", [](auto& s, size_t n) { ourDigest<TSHA1>(s, n); },
         [](auto& s, size_t n) { opensslDigest(s, "SHA1", n); }},
        {"SHA-256", [](auto& s, size_t n) { ourDigest<TSHA256>(s, n); },
         [](auto& s, size_t n) { opensslDigest(s, "SHA256", n); }},
        {"SHA-512", [](auto& s, size_t n) { ourDigest<TSHA512>(s, n); },
         [](auto& s, size_t n) { opensslDigest(s, "SHA512", n); }},
        {"MD5", [](auto& s, size_t n) { ourDigest<TMD5>(s, n); },
         [](auto& s, size_t n) { opensslDigest(s, "MD5", n); }},
        {"RIPEMD-160", [](auto& s, size_t n) { ourDigest<TRIPEMD160>(s, n); },
         [](auto& s, size_t n) { opensslDigest(s, "RIPEMD160", n); }},
    };
    // Eleven primitives at five sizes, two sides each, make 110 benchmarks. The "/ours/" and
    // "/openssl/" parts of the names are what RatioReporter splits on.
    for (const auto& p : pairs)
        for (size_t size : kSizes) {
            benchmark::RegisterBenchmark((p.primitive + "/ours/" + std::to_string(size)).c_str(),
                                         [f = p.ours, size](benchmark::State& s) { f(s, size); });
            benchmark::RegisterBenchmark((p.primitive + "/openssl/" + std::to_string(size)).c_str(),
                                         [f = p.openssl, size](benchmark::State& s) { f(s, size); });
        }

    // RSA-2048 private-key exponentiation m^d mod n. Our function gets only (m, d, n), so
    // the like-for-like reference is BN_mod_exp_mont_consttime on the same numbers;
    // OpenSSL's RSA decryption with its CRT values is listed as a second reference.
    benchmark::RegisterBenchmark("RSA-2048-private/ours/op", [](benchmark::State& s) {
        auto& f = rsa();
        for (auto _ : s)
            benchmark::DoNotOptimize(powModBytes(f.message, f.d, f.n));
    });
    benchmark::RegisterBenchmark("RSA-2048-private/openssl/op", [](benchmark::State& s) {
        auto& f = rsa();
        BN_CTX* ctx = BN_CTX_new();
        // The message and modulus are exactly 256 bytes long, but the exponent may be shorter, so
        // its real length is passed.
        BIGNUM *m = BN_bin2bn(f.message.data(), 256, nullptr),
               *d = BN_bin2bn(f.d.data(), int(f.d.size()), nullptr);
        BIGNUM *n = BN_bin2bn(f.n.data(), 256, nullptr), *r = BN_new();
        BN_MONT_CTX* mont = BN_MONT_CTX_new();
        // The Montgomery values for n are computed once, outside the timed loop. Given a null
        // context instead, the exponentiation would rebuild them on each call.
        BN_MONT_CTX_set(mont, n, ctx);
        for (auto _ : s)
            BN_mod_exp_mont_consttime(r, m, d, n, ctx, mont);
        BN_MONT_CTX_free(mont);
        BN_free(m), BN_free(d), BN_free(n), BN_free(r);
        BN_CTX_free(ctx);
    });
    benchmark::RegisterBenchmark("RSA-2048-private-crt/openssl/op", [](benchmark::State& s) {
        auto& f = rsa();
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(f.key, nullptr);
        EVP_PKEY_decrypt_init(ctx);
        // The message is a bare number with no padding structure, so the decryption must be the
        // raw operation, which takes input of the full modulus length.
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
        Bytes out(256);
        for (auto _ : s) {
            // The length is both input and output: it gives the buffer's capacity and is
            // overwritten with the result's size, so it is set again for each call.
            size_t len = out.size();
            EVP_PKEY_decrypt(ctx, out.data(), &len, f.message.data(), f.message.size());
        }
        EVP_PKEY_CTX_free(ctx);
    });
    // Key generation: high variance, so the median of five repetitions is compared.
    benchmark::RegisterBenchmark("RSA-2048-keygen/ours/op",
                                 [](benchmark::State& s) {
                                     for (auto _ : s)
                                         benchmark::DoNotOptimize(GenerateRSAKeyPair(2048));
                                 })
        ->Iterations(3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RSA-2048-keygen/openssl/op",
                                 [](benchmark::State& s) {
                                     // Freeing each key is inside the timed loop. With three
                                     // iterations and five repetitions, each repetition averages
                                     // three keys and the table takes the median of the five
                                     // averages.
                                     for (auto _ : s)
                                         EVP_PKEY_free(
                                             EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048)));
                                 })
        ->Iterations(3)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-28s %10s %14s %14s %8s\n", "primitive", "size", "ours", "OpenSSL", "ratio");
    // Each entry is copied, so filling in r.ours for the CRT row changes only what is printed. The
    // lookup there may insert an entry, which leaves a map's iterators valid.
    for (auto [key, r] : results) {
        const auto& [prim, size] = key;
        if (size == 0) {
            // Time per operation in seconds; the CRT row reuses our (only) private operation.
            if (r.ours == 0 && prim == "RSA-2048-private-crt") r.ours = results[{"RSA-2048-private", 0}].ours;
            std::printf("%-28s %10s %11.2f ms %11.2f ms %7.2fx time\n", prim.c_str(), "", r.ours * 1e3,
                        r.openssl * 1e3, r.openssl > 0 ? r.ours / r.openssl : 0.0);
        } else {
            // Rates are in decimal megabytes: 1.5e9 bytes per second prints as 1500.0 MB/s. If the
            // OpenSSL side did not run, for instance because of a filter, the ratio prints as
            // 0.00.
            std::printf("%-28s %10zu %9.1f MB/s %9.1f MB/s %7.2fx\n", prim.c_str(), size, r.ours / 1e6,
                        r.openssl / 1e6, r.openssl > 0 ? r.ours / r.openssl : 0.0);
        }
    }
    benchmark::Shutdown();
    return 0;
}
