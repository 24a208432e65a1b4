// Compiled icons of one icon folder, each compiled once.
#include "toolkit/icons/IconCache.h"

#include "toolkit/icons/IconCompiler.h"
#include "toolkit/icons/IconFile.h"
#include "toolkit/icons/IconXmlDocument.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/faults/FailureKinds.h"
#include "core/services/TamselError.h"

#include <system_error>

namespace Tamsel {

namespace {

// An icon name is a file name of the theme folder: nothing that climbs out of it.
bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

}

const IconArtwork& IconCache::Get(std::string_view theme, std::string_view name)
{
    const std::string key = std::string(theme) + "/" + std::string(name);
    if (const auto found = compiled_.find(key); found != compiled_.end()) {
        return found->second;
    }
    IconArtwork artwork = IconArtwork::Empty();
    try {
        if (!IsPlainName(theme) || !IsPlainName(name)) {
            throw std::filesystem::filesystem_error("Значок вне папки значков", std::filesystem::path(key),
                std::make_error_code(std::errc::invalid_argument));
        }
        artwork = IconCompiler::Compile(ReadIconFile(iconFolder_ / std::string(theme) / (std::string(name) + ".svg")));
    } catch (const std::exception& failure) {
        // Start-up refuses broken icons before any window, so this is a file gone or changed since,
        // or the start-up error window drawing its glyph after the check refused that very icon.
        if (!FailureKinds::IsFile(failure) && dynamic_cast<const InvalidDataError*>(&failure) == nullptr
            && dynamic_cast<const IconXmlError*>(&failure) == nullptr) {
            throw;
        }
        AppFaults::Remember(std::current_exception());
    }
    return compiled_.emplace(key, std::move(artwork)).first->second;
}

}
