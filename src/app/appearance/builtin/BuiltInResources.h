// The two files beside the program that the built-in look is read from.
#pragma once

#include "appearance/builtin/CalibratedPalette.h"
#include "appearance/builtin/ResolvedReference.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Tamsel {

struct BuiltInResources {
    static constexpr std::string_view ReferenceFile = "Resources/resolved-reference.json";
    static constexpr std::string_view PaletteFile = "Resources/calibrated-sRGB.json";

    ResolvedReference Reference;
    CalibratedPalette Palette;

    // Both files of the program folder, read through the strict JSON reader. A file that is missing,
    // unreadable, not JSON or not of its shape fails with InvalidDataError whose Russian text names
    // the file and the fault.
    static BuiltInResources Load(const std::filesystem::path& programFolder);

    // The same from texts (the files' contents), for callers that hold them already.
    static BuiltInResources Read(std::string_view referenceText, std::string_view paletteText);
};

}
