// Bytes protected for the current user: AES-256-GCM under the master key.
#include "platform/protection/DataProtection.h"

#include "platform/protection/MasterKey.h"

#include "core/digests/AesGcm.h"
#include "core/digests/RandomBytes.h"

#include <algorithm>
#include <string>

namespace Orvane::Platform::DataProtection {

namespace {

namespace AesGcm = Orvane::Core::AesGcm;

// Layout of a blob: magic at 0 to 7, nonce at 8 to 19, tag at 20 to 35, ciphertext from 36. Stored
// blobs depend on these offsets, and the assertion stops the build when they no longer add up to
// Overhead.
constexpr std::string_view Magic = "ZQPROT1\n";
constexpr std::size_t NonceAt = Magic.size();
constexpr std::size_t TagAt = NonceAt + AesGcm::NonceSize;
static_assert(TagAt + AesGcm::TagSize == Overhead);

// The program's fixed text (39 characters, 41 bytes of UTF-8) and the description "Orvane":
// every blob is bound to them, and they must never change.
constexpr std::string_view Associated = "Ziver Quorin · sealed secrets · 2026-12Orvane";

std::span<const unsigned char> AssociatedBytes()
{
    return {reinterpret_cast<const unsigned char*>(Associated.data()), Associated.size()};
}

// Fetches the master key, creating it only when protecting. The user's sentence normally follows
// the direction, but a key whose recorded place is silent gives the unprotect text even while
// protecting, since an existing key could not be read.
MasterKey::Key KeyFor(bool protect)
{
    try {
        return MasterKey::Get(protect);
    } catch (const MasterKey::Unavailable& failure) {
        const bool unprotectText = !protect || failure.RecordedPlaceSilent();
        throw ProtectionError(std::string(unprotectText ? UnprotectFailure : ProtectFailure), failure.what());
    }
}

std::vector<unsigned char> Protect(std::span<const unsigned char> bytes)
{
    // Obtained outside the try block, so the sentence chosen by KeyFor is not replaced by the
    // general ProtectFailure below.
    const MasterKey::Key key = KeyFor(true);
    try {
        // GCM ciphertext is as long as its input: 32 bytes give a blob of 68, and empty input
        // gives just the 36 bytes of overhead.
        std::vector<unsigned char> blob(Overhead + bytes.size());
        std::copy(Magic.begin(), Magic.end(), blob.begin());
        const std::span<unsigned char> out(blob);
        // A fresh nonce for each blob, because GCM loses its protection when a nonce repeats under
        // the same key. It is stored in the clear, as Unprotect needs it.
        Orvane::Core::RandomBytes(out.subspan(NonceAt, AesGcm::NonceSize));
        AesGcm::Seal(key, out.subspan<NonceAt, AesGcm::NonceSize>(), AssociatedBytes(), bytes, out.subspan(Overhead),
            out.subspan<TagAt, AesGcm::TagSize>());
        return blob;
    } catch (const std::runtime_error& failure) {
        throw ProtectionError(std::string(ProtectFailure), failure.what());
    }
}

std::vector<unsigned char> Unprotect(std::span<const unsigned char> blob)
{
    // The length test must come first: it keeps the comparison inside the blob and keeps the
    // subtraction below from wrapping around. Foreign data is also turned away before the master
    // key is looked up.
    if (blob.size() < Overhead || !std::equal(Magic.begin(), Magic.end(), blob.begin())) {
        throw ProtectionError(std::string(UnprotectFailure), "not a protected blob");
    }
    const MasterKey::Key key = KeyFor(false);
    std::vector<unsigned char> plain(blob.size() - Overhead);
    bool opened = false;
    try {
        opened = AesGcm::Open(key, blob.subspan<NonceAt, AesGcm::NonceSize>(), AssociatedBytes(), blob.subspan(Overhead),
            blob.subspan<TagAt, AesGcm::TagSize>(), plain);
    } catch (const AesGcm::CipherFailure& failure) {
        throw ProtectionError(std::string(UnprotectFailure), failure.what());
    }
    // A false result means that authentication failed, which is distinct from a cipher error. The
    // buffer is dropped here, so unauthenticated bytes never reach the caller.
    if (!opened) {
        throw ProtectionError(std::string(UnprotectFailure), "changed, or protected under another key");
    }
    return plain;
}

}

std::vector<unsigned char> Run(std::span<const unsigned char> bytes, bool protect)
{
    return protect ? Protect(bytes) : Unprotect(bytes);
}

}
