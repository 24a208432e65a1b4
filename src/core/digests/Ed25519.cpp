// Ed25519 signature checks (RFC 8032) over OpenSSL 3.
#include "core/digests/Ed25519.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace Orvane::Core {

namespace {

constexpr std::size_t PublicKeySize = 32;
constexpr std::size_t SignatureSize = 64;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};

bool VerifyWithOpenSsl(std::span<const unsigned char> publicKey, std::span<const unsigned char> message,
    std::span<const unsigned char> signature)
{
    const std::unique_ptr<EVP_PKEY, KeyDeleter> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!key || !context) {
        return false;
    }
    // Ed25519 hashes the message itself: no digest is named, and the message goes in one call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

}

bool Ed25519::Verify(std::span<const unsigned char> publicKey, std::span<const unsigned char> message,
    std::span<const unsigned char> signature)
{
    if (publicKey.size() != PublicKeySize || signature.size() != SignatureSize) {
        return false;
    }
    const bool valid = VerifyWithOpenSsl(publicKey, message, signature);
    // A refused signature leaves reasons in the thread's OpenSSL error queue; later callers must not see them.
    ERR_clear_error();
    return valid;
}

}
