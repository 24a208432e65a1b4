// The sealing of files that hold marking codes, and the key it owns.
#include "appcore/codes/HonestCodeVault.h"

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/reprints/CodeVault.h"
#include "core/digests/AesGcm.h"
#include "core/digests/RandomBytes.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/InputFile.h"
#include "platform/protection/DataProtection.h"

#include <algorithm>
#include <mutex>

namespace Tamsel {

namespace {

namespace AesGcm = Orvane::Core::AesGcm;
namespace DataProtection = Orvane::Platform::DataProtection;

constexpr const char* VaultKeyBusy = "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.";

// Both Seal and Open pass these bytes to AES-GCM as associated data; the two sides must give the
// same bytes, or no sealed file would pass its tag check.
std::span<const unsigned char> VaultMagicBytes()
{
    return {reinterpret_cast<const unsigned char*>(HonestCodeVault::Magic.data()), HonestCodeVault::Magic.size()};
}

bool VaultMagicAtStart(std::span<const unsigned char> bytes)
{
    // The size test comes first because std::equal walks the full length of the magic: an input of
    // 9 bytes or none counts as plain instead of being read past its end.
    return bytes.size() >= HonestCodeVault::Magic.size()
        && std::equal(HonestCodeVault::Magic.begin(), HonestCodeVault::Magic.end(), bytes.begin());
}

// The key cached for the life of the process, guarded by a monitor of its own.
struct VaultKeyCache {
    // Held for every access to the key; Key hands out copies, so callers need no lock of their
    // own.
    std::mutex monitor;
    std::optional<HonestCodeVault::KeyBytes> key;
};

VaultKeyCache& VaultKeys()
{
    // Allocated once and not deleted, so the mutex and the key stay usable for code that still
    // runs while static objects are destroyed at exit.
    static VaultKeyCache* const cache = new VaultKeyCache();
    return *cache;
}

std::string VaultKeyPath()
{
    return Paths::At(HonestCodeVault::KeyFile);
}

// The header's first bytes, at most `count`; the file is closed on every path.
std::vector<unsigned char> FileHeader(const std::string& path, std::size_t count)
{
    auto file = Orvane::Platform::InputFile::Open(path);
    std::vector<unsigned char> header(count);
    std::size_t filled = 0;
    // One read may bring fewer bytes than asked for, so reading goes on until the header is full
    // or a read brings nothing. A file shorter than `count` gives a shorter vector, which the
    // callers detect by its size.
    while (filled < count) {
        const std::size_t got = file.Read(std::span(header).subspan(filled));
        if (got == 0) {
            break;
        }
        filled += got;
    }
    header.resize(filled);
    file.Close();
    return header;
}

// The vault behind the interface the reprint documents take.
class VaultSealing final : public CodeVault {
public:
    std::vector<unsigned char> Seal(std::span<const unsigned char> bytes) const override
    {
        return HonestCodeVault::Seal(bytes);
    }
    std::vector<unsigned char> Open(std::span<const unsigned char> bytes, const std::string& path) const override
    {
        return HonestCodeVault::Open(bytes, path);
    }
};

}

std::optional<HonestCodeVault::KeyBytes> HonestCodeVault::Load()
{
    const std::string path = VaultKeyPath();
    try {
        Paths::NoLinks(path);
        const auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError("файл ключа слишком большой")); };
        const auto stored = Paths::ReadBounded(path, KeyFileLimit, tooLarge, tooLarge, {}, true);
        if (!stored) {
            return std::nullopt;
        }
        const std::vector<unsigned char> key = DataProtection::Run(*stored, false);
        if (key.size() != KeySize) {
            // None lets Key(true) go on to make a new key, while an exception from this method
            // stops it before anything is written over the key file.
            return std::nullopt;
        }
        KeyBytes bytes;
        std::copy(key.begin(), key.end(), bytes.begin());
        return bytes;
    } catch (const std::exception& failure) {
        // Failing to read or unprotect the file is thrown, not answered with none: otherwise
        // Key(true) would replace a key that may still open existing files.
        throw InvalidDataError(std::string("Ключ для кодов «Честного знака» недоступен: ") + failure.what());
    }
}

void HonestCodeVault::Store(std::span<const unsigned char> key)
{
    try {
        Paths::Atomic(VaultKeyPath(), DataProtection::Run(key, true), KeyFileLimit);
    } catch (const std::exception& failure) {
        throw InvalidDataError(std::string("Ключ для кодов «Честного знака» не сохранён: ") + failure.what());
    }
}

std::optional<HonestCodeVault::KeyBytes> HonestCodeVault::Key(bool create)
{
    VaultKeyCache& cache = VaultKeys();
    // Held through the file work below as well, so threads of this process make at most one key
    // between them; the lock file does the same between processes.
    const std::lock_guard guard(cache.monitor);
    if (cache.key) {
        return cache.key;
    }
    // A miss leaves the cache empty, so the next call looks at the file again.
    cache.key = Load();
    if (cache.key || !create) {
        return cache.key;
    }
    // Another copy of the program may be making the key right now: the second one to get here
    // reads the first one's key instead of writing its own over it, which would lose for good
    // whatever the first had sealed.
    const std::string path = VaultKeyPath();
    // Held until the method returns, which covers the second look, the write and the read back.
    const CrossProcessLock::Release lock = CrossProcessLock::Take(path + ".lock", VaultKeyBusy);
    cache.key = Load();
    if (cache.key) {
        return cache.key;
    }
    KeyBytes made;
    Orvane::Core::RandomBytes(made);
    Store(made);
    // The key is taken from the file, not from `made`: a key that cannot be read back must not
    // seal anything, as its files could not be opened after a restart.
    cache.key = Load();
    if (!cache.key) {
        throw InvalidDataError("Система не сохранила ключ для кодов «Честного знака». Коды не записаны.");
    }
    return cache.key;
}

void HonestCodeVault::ForgetCachedKey()
{
    VaultKeyCache& cache = VaultKeys();
    const std::lock_guard guard(cache.monitor);
    cache.key.reset();
}

std::vector<unsigned char> HonestCodeVault::Seal(std::span<const unsigned char> plain)
{
    // Key(true) either gives a key or throws, so the result can be dereferenced unchecked.
    const KeyBytes key = *Key(true);
    // Five plain bytes make 43: magic at 0–9, nonce at 10–21, tag at 22–37, ciphertext at 38–42.
    std::vector<unsigned char> sealed(HeaderSize + plain.size());
    std::copy(Magic.begin(), Magic.end(), sealed.begin());
    const std::span<unsigned char> out(sealed);
    // A new nonce for each call: GCM loses its protection when one nonce serves two messages under
    // the same key.
    Orvane::Core::RandomBytes(out.subspan(NonceAt, AesGcm::NonceSize));
    AesGcm::Seal(key, out.subspan<NonceAt, AesGcm::NonceSize>(), VaultMagicBytes(), plain, out.subspan(HeaderSize),
        out.subspan<TagAt, AesGcm::TagSize>());
    return sealed;
}

std::vector<unsigned char> HonestCodeVault::Open(std::span<const unsigned char> bytes, std::string_view name)
{
    if (!VaultMagicAtStart(bytes)) {
        return {bytes.begin(), bytes.end()};
    }
    const std::string named(name);
    // The key comes first: a short sealed file on a computer without the key reports the key.
    const std::optional<KeyBytes> key = Key(false);
    if (!key) {
        throw InvalidDataError("Не найден ключ для файла кодов «Честного знака»: " + named
            + ". Откройте файл на устройстве с исходным ключом или обратитесь в поддержку.");
    }
    // Needed before the subtraction and the fixed-offset subspans below: with 20 bytes the
    // unsigned size would wrap round. Exactly 38 bytes is allowed and stands for empty content.
    if (bytes.size() < HeaderSize) {
        throw InvalidDataError("Файл кодов повреждён: " + named + ". Сохраните файл и обратитесь в поддержку для восстановления.");
    }
    std::vector<unsigned char> plain(bytes.size() - HeaderSize);
    bool opened = false;
    try {
        opened = AesGcm::Open(*key, bytes.subspan<NonceAt, AesGcm::NonceSize>(), VaultMagicBytes(), bytes.subspan(HeaderSize),
            bytes.subspan<TagAt, AesGcm::TagSize>(), plain);
    } catch (const AesGcm::CipherFailure&) {
        // A cipher failure gets the same message as a tag that does not match; `plain` is not
        // returned in either case.
        opened = false;
    }
    if (!opened) {
        throw InvalidDataError("Не удалось открыть файл кодов: " + named
            + ". Он повреждён или зашифрован другим ключом. Файл сохранён без изменений. Откройте его на устройстве с "
              "исходным ключом или обратитесь в поддержку.");
    }
    return plain;
}

bool HonestCodeVault::SealedFile(const std::string& path)
{
    // Vector equality compares lengths too, so a file under 10 bytes gives false.
    return FileHeader(path, Magic.size()) == std::vector<unsigned char>(Magic.begin(), Magic.end());
}

HonestCodeVault::FileGeneration HonestCodeVault::Generation(const std::string& path)
{
    Paths::NoLinks(path);
    const std::vector<unsigned char> header = FileHeader(path, HeaderSize);
    // A file with the magic that ends before byte 38 is reported as not sealed with a zero tag,
    // although SealedFile answers true for it.
    if (header.size() == HeaderSize && VaultMagicAtStart(header)) {
        return {true, Generation(header)};
    }
    return {};
}

// Sealing again draws a new nonce, so even unchanged content gets a different tag; this lets the
// tag tell one writing of a file from another without the key.
HonestCodeVault::Tag HonestCodeVault::Generation(std::span<const unsigned char> header)
{
    if (header.size() < HeaderSize) {
        throw InvalidOperationError("A sealed header holds 38 bytes");
    }
    Tag tag;
    std::copy_n(header.begin() + TagAt, tag.size(), tag.begin());
    return tag;
}

const CodeVault& HonestCodeVault::Object()
{
    // The object has no state, so one shared instance serves all callers, and the reference stays
    // valid until static objects are destroyed.
    static const VaultSealing sealing;
    return sealing;
}

}
