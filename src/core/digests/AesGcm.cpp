// AES-256-GCM over whole byte arrays, through OpenSSL's EVP interface.
#include "core/digests/AesGcm.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace Orvane::Core::AesGcm {

namespace {

// Seals and opens byte arrays with AES-256-GCM. Both directions take the same steps on a fresh
// context: Started sets the cipher, key and nonce, Associate feeds the data that is authenticated
// but not encrypted, and Transform feeds the text. They part at the tag, which Seal reads after
// the final step and Open sets before it. A refused step throws CipherFailure through Check, while
// a failed final step in Open gives false.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// EVP lengths are int; larger inputs go through in pieces.
constexpr std::size_t Piece = INT_MAX / 2;

void Check(int result, const char* step)
{
    if (result != 1) {
        throw CipherFailure(std::string("AES-256-GCM: ") + step);
    }
}

Context Started(bool encrypt, std::span<const unsigned char, KeySize> key, std::span<const unsigned char, NonceSize> nonce)
{
    Context context(EVP_CIPHER_CTX_new());
    if (!context) {
        throw CipherFailure("AES-256-GCM: no context");
    }
    // The cipher is set first without key or nonce: the nonce length can be set only once the
    // cipher is known, and must be set before the nonce is read.
    Check(EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0), "init");
    Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceSize), nullptr), "nonce length");
    // The -1 keeps the direction chosen by the first call.
    Check(EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce.data(), -1), "key");
    return context;
}

void Associate(EVP_CIPHER_CTX* context, std::span<const unsigned char> associated)
{
    for (std::size_t at = 0; at < associated.size(); at += Piece) {
        const std::size_t length = std::min(Piece, associated.size() - at);
        int written = 0;
        // A null output marks the bytes as associated data. Empty data never gets here.
        Check(EVP_CipherUpdate(context, nullptr, &written, associated.data() + at, static_cast<int>(length)), "associated data");
    }
}

void Transform(EVP_CIPHER_CTX* context, std::span<const unsigned char> input, std::span<unsigned char> output)
{
    if (output.size() != input.size()) {
        throw CipherFailure("AES-256-GCM: output of another length");
    }
    // GCM gives out as many bytes as it takes in, so one offset serves both spans, and the equal
    // sizes checked above keep the writes inside output.
    for (std::size_t at = 0; at < input.size(); at += Piece) {
        const std::size_t length = std::min(Piece, input.size() - at);
        int written = 0;
        Check(EVP_CipherUpdate(context, output.data() + at, &written, input.data() + at, static_cast<int>(length)), "update");
    }
}

}

void Seal(std::span<const unsigned char, KeySize> key, std::span<const unsigned char, NonceSize> nonce,
    std::span<const unsigned char> associated, std::span<const unsigned char> plain, std::span<unsigned char> cipher,
    std::span<unsigned char, TagSize> tag)
{
    const Context context = Started(true, key, nonce);
    Associate(context.get(), associated);
    Transform(context.get(), plain, cipher);
    int written = 0;
    // GCM has no padding, so the final step writes no bytes and needs no output; it completes the
    // tag, which can be read only afterwards.
    Check(EVP_EncryptFinal_ex(context.get(), nullptr, &written), "final");
    Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagSize), tag.data()), "tag");
}

bool Open(std::span<const unsigned char, KeySize> key, std::span<const unsigned char, NonceSize> nonce,
    std::span<const unsigned char> associated, std::span<const unsigned char> cipher,
    std::span<const unsigned char, TagSize> tag, std::span<unsigned char> plain)
{
    const Context context = Started(false, key, nonce);
    Associate(context.get(), associated);
    Transform(context.get(), cipher, plain);
    // OpenSSL takes the expected tag through a non-const pointer but only reads it.
    Check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagSize),
              const_cast<unsigned char*>(tag.data())),
        "tag");
    int written = 0;
    // The tag is compared only here, when Transform has already written to plain.
    if (EVP_DecryptFinal_ex(context.get(), nullptr, &written) != 1) {
        // Nothing of an unauthenticated plain text is handed on.
        std::fill(plain.begin(), plain.end(), static_cast<unsigned char>(0));
        return false;
    }
    return true;
}

}
