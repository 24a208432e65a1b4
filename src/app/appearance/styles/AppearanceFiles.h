// The files of the appearance profile and the element catalogue: hashing, strict reading, copying
// and the bytes that are written.
#pragma once

#include "appearance/elements/UiDescriptor.h"
#include "appearance/styles/InterfaceProfile.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class AppearanceFiles {
public:
    AppearanceFiles() = delete;

    using Bytes = std::vector<unsigned char>;

    // Every file of the profile, read or written.
    static constexpr std::int32_t ByteLimit = 4'194'304; // 4 MiB
    static constexpr std::size_t DepthLimit = 32;
    // Elements in the catalogue, in the file and in the style service.
    static constexpr std::size_t CatalogueLimit = 5000;

    // The SHA-256 of the file's bytes, none when it is missing; "SYMLINK_REFUSED" for a link,
    // InvalidDataError "Вместо профиля обнаружена папка." for a folder. Read in pieces, so a file of
    // any size costs little memory.
    static std::optional<std::string> FileHash(const std::string& path);
    // InvalidDataError "Оформление изменено снаружи. …" unless the file's hash is the expected one
    // (none for a file still missing).
    static void VerifyFile(const std::string& path, const std::optional<std::string>& expected);

    // The file's bytes up to the limit; IoError "Профиль отсутствует." for a missing file.
    static Bytes ReadProfileBytes(const std::string& path);
    // The profile the file holds, validated without target checks; InvalidDataError for a file over
    // the limit, a repeated key, an unknown key, JSON null and every refusal of validation.
    static InterfaceProfile ReadProfile(const std::string& path);
    // The indented UTF-8 JSON of the profile.
    static std::string ProfileText(const InterfaceProfile& profile);
    // A copy through the stored form that shares nothing with the original.
    static InterfaceProfile Clone(const InterfaceProfile& profile);

    // Calls `add` with each descriptor of an existing catalogue file, in order and each checked;
    // a descriptor of the service family comes with the current service contract. The first
    // refusal ends the reading; what was added before it stays.
    static void ReadCatalogue(const std::string& path, const std::function<void(UiDescriptor)>& add);
    // The descriptors, checked again, as one compact JSON array; InvalidDataError above the limit.
    static std::string CatalogueText(const std::map<std::string, UiDescriptor>& catalogue);
};

}
