// Bytes protected for the current user on this computer: AES-256-GCM under the user's master key,
// with the program's fixed text as associated data, so only this user's copy can unprotect them.
#pragma once

#include "platform/protection/ProtectionError.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace Orvane::Platform::DataProtection {

inline constexpr std::string_view ProtectFailure =
    "Не удалось зашифровать ключ интеграции средствами системы. Перезапустите программу и попробуйте ещё раз.";
inline constexpr std::string_view UnprotectFailure =
    "Не удалось прочитать ключ интеграции средствами системы. Перезапустите программу и попробуйте ещё раз.";

// magic (8) + nonce (12) + tag (16) in front of the ciphertext.
inline constexpr std::size_t Overhead = 36;

// Protects the bytes (the master key is made on the first protection) or unprotects a blob of
// Protect. Throws ProtectionError with ProtectFailure or UnprotectFailure: no key to be had, a
// blob too short, of another format, changed, or protected by another user's key. Unprotecting
// never makes a key, and a key made before whose recorded place does not answer fails with
// UnprotectFailure in both directions. Any thread.
std::vector<unsigned char> Run(std::span<const unsigned char> bytes, bool protect);

}
