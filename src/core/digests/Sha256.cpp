// Incremental SHA-256 for texts too large to build whole before hashing.
#include "core/digests/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Orvane::Core {

namespace {

// Wraps one OpenSSL digest context that is ready for input once constructed. Update feeds it
// pieces in order, and Final closes the digest, starts the context again and returns the hex text,
// so one object can hash several texts in turn. A refused OpenSSL step ends in Fail.
[[noreturn]] void Fail()
{
    throw std::runtime_error("SHA-256 failed");
}

std::string ToLowerHex(const unsigned char* bytes, std::size_t count)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: the byte 0xA7 becomes "a7".
        text[2 * i] = Digits[bytes[i] >> 4];
        text[2 * i + 1] = Digits[bytes[i] & 0x0F];
    }
    return text;
}

}

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const noexcept
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : context_(EVP_MD_CTX_new())
{
    if (!context_) {
        Fail();
    }
    Start();
}

Sha256::~Sha256() = default;

void Sha256::Start()
{
    if (EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
        Fail();
    }
}

void Sha256::Update(std::span<const unsigned char> bytes)
{
    if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) {
        Fail();
    }
}

void Sha256::Update(std::string_view bytes)
{
    Update(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::string Sha256::Final()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) {
        Fail();
    }
    // The digest is already copied out, so starting over does not disturb it.
    Start();
    return ToLowerHex(digest, length);
}

}
