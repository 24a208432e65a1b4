// The icon files beside the program: the cache of compiled icons and the check at start-up.
#include "toolkit/VectorIcons.h"

#include "appcore/host/AppFaults.h"
#include "appcore/host/FailureKinds.h"
#include "platform/InputFile.h"
#include "platform/KnownFolders.h"
#include "toolkit/IconCompiler.h"

#include <algorithm>
#include <map>

namespace Tamsel {

namespace {

// One byte over the limit is enough for the compiler to refuse the file: a huge file is never read whole.
QByteArray ReadIconFile(const std::filesystem::path& path)
{
    const std::string bytes = Orvane::Platform::InputFile::Open(path.string()).ReadAtMost(IconCompiler::ByteLimit + 1);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void CompileFile(const std::filesystem::path& path)
{
    IconCompiler::Compile(ReadIconFile(path));
}

// An icon name is a file name of the theme folder: nothing that climbs out of it.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

}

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
    static std::map<std::string, Artwork, std::less<>> cache;
    const std::string key = std::string(theme) + "/" + std::string(name);
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    Artwork artwork = Artwork::Empty();
    try {
        if (!IsPlainName(theme) || !IsPlainName(name)) {
            throw std::filesystem::filesystem_error("Значок вне папки значков", std::filesystem::path(key),
                std::make_error_code(std::errc::invalid_argument));
        }
        artwork = Compile(ReadIconFile(ProgramIconFolder() / std::string(theme) / (std::string(name) + ".svg")));
    } catch (const std::exception& failure) {
        // Only a file that cannot be read is forgiven; a file that does not compile is a broken program.
        if (!FailureKinds::IsFile(failure)) {
            throw;
        }
        AppFaults::Remember(std::current_exception());
    }
    return cache.emplace(key, std::move(artwork)).first->second;
}

void VectorIcons::ValidateResources()
{
    ValidateFolder(ProgramIconFolder());
}

void VectorIcons::ValidateFolder(const std::filesystem::path& iconFolder)
{
    for (const char* theme : {"light", "dark"}) {
        for (const std::string& name : RequiredIcons()) {
            CompileFile(iconFolder / theme / (name + ".svg"));
        }
    }
    // Sorted, so that the first failure reported is the same on every machine.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(iconFolder)) {
        const std::string fileName = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".svg" && !fileName.starts_with('.')) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        CompileFile(file);
    }
}

}
