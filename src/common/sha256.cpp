#include "common/sha256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "common/error.h"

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
