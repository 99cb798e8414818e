#include "common/sha256.h"

#include "common/error.h"

#ifdef _WIN32

#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

namespace corvane {

// Windows' own SHA-256 (the system's cryptography library, which uses the processor's SHA instructions where
// it has them): no further library to ship.
struct Sha256::Impl {
    BCRYPT_HASH_HANDLE hash = nullptr;
};

namespace {

// The algorithm's provider, opened once: opening it loads and initialises the provider, which costs more
// than hashing a small file.
BCRYPT_ALG_HANDLE sha256_provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE p = nullptr;
        return BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&p, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ? p
                                                                                                    : nullptr;
    }();
    return provider;
}

}  // namespace

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    // The hash object's memory is left to the system (nullptr, 0).
    if (!sha256_provider() ||
        !BCRYPT_SUCCESS(BCryptCreateHash(sha256_provider(), &impl_->hash, nullptr, 0, nullptr, 0, 0)))
        throw Error(QStringLiteral("SHA-256 is not available"));
}

Sha256::~Sha256() {
    if (impl_->hash) BCryptDestroyHash(impl_->hash);
}

void Sha256::update(const void* data, std::size_t size) {
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    while (size) {
        const ULONG piece = size > (1u << 30) ? (1u << 30) : static_cast<ULONG>(size);
        BCryptHashData(impl_->hash, bytes, piece, 0);
        bytes += piece;
        size -= piece;
    }
}

QString Sha256::hex() {
    unsigned char md[32];
    BCryptFinishHash(impl_->hash, md, sizeof md, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), sizeof md).toHex());
}

}  // namespace corvane

#else

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace corvane {

struct Sha256::Impl {
    EVP_MD_CTX* ctx = nullptr;
};

namespace {

// The digest's implementation, looked up once: looking it up for every file (what EVP_sha256() leaves to
// each initialisation) takes the library's locks and costs more than hashing a small file.
// The system's OpenSSL configuration is not read: it chooses providers and policies for keys and
// connections, and a digest that names files is the same under any of them.
const EVP_MD* sha256_md() {
    static EVP_MD* const md = [] {
        OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
        return EVP_MD_fetch(nullptr, "SHA256", nullptr);
    }();
    return md;
}

}  // namespace

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    impl_->ctx = EVP_MD_CTX_new();
    if (!impl_->ctx || !sha256_md() || EVP_DigestInit_ex(impl_->ctx, sha256_md(), nullptr) != 1)
        throw Error(QStringLiteral("SHA-256 is not available"));
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(impl_->ctx);
}

void Sha256::update(const void* data, std::size_t size) {
    if (size) EVP_DigestUpdate(impl_->ctx, data, size);
}

QString Sha256::hex() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(impl_->ctx, md, &len);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), len).toHex());
}

}  // namespace corvane

#endif
