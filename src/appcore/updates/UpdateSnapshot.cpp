// The bytes of a downloaded archive that verify against the release's length and signature.
#include "appcore/updates/ProgramUpdates.h"

#include "appcore/updates/UpdateArchiveLimit.h"
#include "appcore/updates/UpdateState.h"
#include "core/digests/Ed25519.h"
#include "core/text/Base64.h"
#include "platform/files/InputFile.h"

namespace Tamsel {
namespace {

// Checks the text before decoding it, so a malformed signature or key comes back as nullopt and
// SignedSnapshot refuses it the same way as a signature that does not match.
std::optional<std::vector<unsigned char>> Decoded(const std::string& text)
{
    if (!Orvane::Core::Base64::IsValid(text)) {
        return std::nullopt;
    }
    return Orvane::Core::Base64::Decode(text);
}

}

std::optional<std::vector<unsigned char>> ProgramUpdates::VerifiedBytes(const Prepared& prepared)
{
    // The shared_ptr from CurrentUpdateState lives until this whole expression ends, so the key's
    // reference stays valid during the check even if Configure replaces the state meanwhile.
    return SignedSnapshot(
        prepared.File, prepared.Item.Length, prepared.Item.Signature, CurrentUpdateState()->setup.publicKey);
}

std::optional<std::vector<unsigned char>> ProgramUpdates::SignedSnapshot(
    const std::string& file, std::int64_t length, const std::string& signature, const std::string& publicKey)
{
    auto input = Orvane::Platform::InputFile::Open(file);
    // The range is checked before the buffer is allocated: a negative length would otherwise turn
    // into a huge size_t.
    if (length < 1 || length > UpdateArchiveLimit || input.Length() != length) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    std::size_t filled = 0;
    // One read may give fewer bytes than asked for, so reading goes on until the buffer is full; a
    // count of 0 before that means the file ended early.
    while (filled < bytes.size()) {
        const std::size_t count = input.Read(std::span(bytes).subspan(filled));
        if (count == 0) {
            return std::nullopt;
        }
        filled += count;
    }
    // Probes for one byte past the stated length, which refuses a file that grew after its length
    // was compared.
    unsigned char beyond = 0;
    if (input.Read(std::span(&beyond, 1)) != 0) {
        return std::nullopt;
    }
    input.Close();
    const auto signatureBytes = Decoded(signature);
    const auto key = Decoded(publicKey);
    // What is given is what was verified: nobody reads the file again after this.
    if (!signatureBytes || !key || !Orvane::Core::Ed25519::Verify(*key, bytes, *signatureBytes)) {
        return std::nullopt;
    }
    return bytes;
}

}
