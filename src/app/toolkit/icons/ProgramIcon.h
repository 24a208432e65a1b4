// The program's icon file, read for every window the context makes.
#pragma once

#include <QIcon>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Tamsel {

class ProgramIcon {
public:
    ProgramIcon() = delete;

    static constexpr std::int64_t MaxBytes = 1'048'576;

    // The folder "Resources" beside the program.
    static std::filesystem::path ProgramResources();

    // The bytes of "AppIcon.ico" in the resources folder: refuses links; over 1 MiB fails with
    // InvalidDataError "Слишком большой значок приложения"; a missing file fails as files do.
    static std::vector<unsigned char> Bytes(const std::filesystem::path& resources);
    // The icon made from those bytes; InvalidDataError when they hold no picture.
    static QIcon Icon(const std::filesystem::path& resources);
};

}
