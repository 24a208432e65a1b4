// The sealing of every file that holds marking codes: AES-256-GCM under one key per user and
// computer, kept in "runtime/profile/honest-codes.key" protected by the platform's data protection.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class CodeVault;

// All static. Sealed file: magic (10) + nonce (12) + tag (16) + ciphertext as long as the plain
// bytes; the associated data is the magic. Plain bytes pass through Open unchanged.
class HonestCodeVault {
public:
    static constexpr std::string_view Magic = "OVHC-AES1\n";
    static constexpr std::size_t NonceAt = 10;
    static constexpr std::size_t TagAt = 22;
    static constexpr std::size_t HeaderSize = 38;
    static constexpr std::size_t KeySize = 32;
    static constexpr std::int32_t KeyFileLimit = 4096;
    static constexpr std::string_view KeyFile = "runtime/profile/honest-codes.key";

    using KeyBytes = std::array<unsigned char, KeySize>;
    using Tag = std::array<unsigned char, 16>;
    struct FileGeneration {
        bool Sealed = false;
        // Zeros for a plain file.
        Tag Value {};
    };

    HonestCodeVault() = delete;

    // The plain bytes sealed; the key is made first when none exists.
    static std::vector<unsigned char> Seal(std::span<const unsigned char> plain);
    // The plain bytes of a sealed file, or the bytes unchanged when they do not begin with the
    // magic (no key needed). `name` names the file in the messages. Never writes anything.
    static std::vector<unsigned char> Open(std::span<const unsigned char> bytes, std::string_view name);

    // The file's first 10 bytes are the magic. Input/output errors (a missing file) pass through.
    static bool SealedFile(const std::string& path);
    // Whether the file is sealed, and its tag; only the 38-byte header is read. A link on the path
    // is refused; input/output errors pass through.
    static FileGeneration Generation(const std::string& path);
    // The tag of a sealed header: the 16 bytes at offset 22 (the bytes must hold at least 38).
    static Tag Generation(std::span<const unsigned char> header);

    // The key, from the process's cache or the key file; made under the key file's lock when
    // `create` is set and no key file opens to 32 bytes. None when create is false and no key is found.
    static std::optional<KeyBytes> Key(bool create);
    // The key file opened to 32 bytes, or none (missing, or another length).
    static std::optional<KeyBytes> Load();
    // Protects the key and writes the key file atomically.
    static void Store(std::span<const unsigned char> key);

    // The sealing as the reprint documents take it.
    static const CodeVault& Object();

    // For tests: forgets the cached key, as a new process would start.
    static void ForgetCachedKey();
};

}
