// The icon files beside the program: the process's cache of compiled icons and the check at start-up.
#include "toolkit/icons/VectorIcons.h"

#include "toolkit/icons/IconCache.h"
#include "toolkit/icons/IconCompiler.h"
#include "toolkit/icons/IconFile.h"

#include "platform/system/KnownFolders.h"

#include <algorithm>

namespace Tamsel {

// File names without ".svg"; each must exist in both theme folders, or ValidateFolder fails.
const std::vector<std::string>& VectorIcons::RequiredIcons()
{
    static const std::vector<std::string> names {"sheet-add", "import", "rotate-left", "refresh-dual", "previous", "sheet-duplicate"};
    return names;
}

std::filesystem::path VectorIcons::ProgramIconFolder()
{
    return std::filesystem::path(Orvane::Platform::KnownFolders::Program()) / "Resources" / "InterfaceIcons";
}

const VectorIcons::Artwork& VectorIcons::Get(std::string_view theme, std::string_view name)
{
    // Built on the first call, which also fixes the folder for the rest of the process. The
    // returned reference points to what this one cache hands out.
    static IconCache cache(ProgramIconFolder());
    return cache.Get(theme, name);
}

void VectorIcons::ValidateResources()
{
    ValidateFolder(ProgramIconFolder());
}

void VectorIcons::ValidateFolder(const std::filesystem::path& iconFolder)
{
    // Asking for these by name catches a missing file, which the folder scan below could not
    // notice. The compiled artwork is dropped; only an exception matters.
    for (const char* theme : {"light", "dark"}) {
        for (const std::string& name : RequiredIcons()) {
            IconCompiler::Compile(ReadIconFile(iconFolder / theme / (name + ".svg")));
        }
    }
    // Sorted, so that the first failure reported is the same on every machine.
    std::vector<std::filesystem::path> files;
    // The scan is not limited to the theme folders, and it meets the required icons again. Only
    // the file's own name is tested for a leading dot, so files inside a dotted folder are still
    // compiled. The extension must be lower case.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(iconFolder)) {
        const std::string fileName = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".svg" && !fileName.starts_with('.')) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        // Throws at the first bad file, leaving the later ones unchecked.
        IconCompiler::Compile(ReadIconFile(file));
    }
}

}
