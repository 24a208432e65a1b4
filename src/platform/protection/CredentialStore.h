// The credential store: one blob per target name, each a file 0600 in the 0700 "credentials"
// folder beside the master key, named by the SHA-256 of the target and replaced whole.
#pragma once

#include "platform/protection/ProtectionError.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Platform::CredentialStore {

inline constexpr std::string_view AccessFailure =
    "Система запретила доступ к ключу подключения. Перезапустите программу и повторите подключение.";

// A stored blob is never larger; a bigger file is refused, not read.
inline constexpr std::size_t FileLimit = 65'536;

// The file of a target.
std::string FileOf(std::string_view target);

// Each throws ProtectionError with AccessFailure, the file's refusal or failure as its cause.
void Write(std::string_view target, std::span<const unsigned char> blob);
// None when nothing is stored for the target.
std::optional<std::vector<unsigned char>> Read(std::string_view target);
// Deleting what is not there succeeds.
void Delete(std::string_view target);

}
