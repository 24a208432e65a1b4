// An Ed25519 key pair made for one test run, in the place of the vendor's signing key.
#include "support/TestSigningKey.h"

#include "core/text/Base64.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The header keeps the key as void* and so needs no OpenSSL include; each use here casts it back.
EVP_PKEY* Key(void* key)
{
    return static_cast<EVP_PKEY*>(key);
}

// Turns a failed OpenSSL step into an exception that names the step, so a test stops there instead
// of going on with a bad key or signature.
void Require(bool done, const char* step)
{
    if (!done) {
        throw std::runtime_error(std::string("test signing key: ") + step + " failed");
    }
}

// Lets unique_ptr free the context, also when a Require in Sign throws.
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};

}

// A failed generation leaves a null key and throws; the destructor does not run then, and there is
// nothing to free.
TestSigningKey::TestSigningKey()
    : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    Require(key_ != nullptr, "making the key");
}

TestSigningKey::~TestSigningKey()
{
    EVP_PKEY_free(Key(key_));
}

std::string TestSigningKey::PublicKey() const
{
    unsigned char bytes[32];
    std::size_t length = sizeof bytes;
    // `length` goes in as the buffer's size and comes back as the bytes written; anything but 32
    // is refused.
    Require(EVP_PKEY_get_raw_public_key(Key(key_), bytes, &length) == 1 && length == sizeof bytes,
        "reading the public key");
    return Orvane::Core::Base64::Encode(std::span<const unsigned char>(bytes, length));
}

// Signs in one call, because Ed25519 in OpenSSL does not take the message in pieces. The same key
// and bytes give the same signature each time.
std::string TestSigningKey::Sign(std::span<const unsigned char> bytes) const
{
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing and refuses a separately
    // chosen digest.
    Require(context != nullptr && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, Key(key_)) == 1,
        "starting a signature");
    std::size_t length = 64;
    std::vector<unsigned char> signature(length);
    Require(EVP_DigestSign(context.get(), signature.data(), &length, bytes.data(), bytes.size()) == 1 && length == 64,
        "signing");
    return Orvane::Core::Base64::Encode(signature);
}

// Signs exactly the view's bytes, without any terminating zero.
std::string TestSigningKey::Sign(std::string_view text) const
{
    return Sign(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}
