// Reading the watched folder: the data files it holds, and the job id a data file names itself.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <algorithm>

namespace Tamsel {

namespace FolderEntries = Orvane::Platform::FolderEntries;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Platform::IoError;

namespace {

constexpr std::size_t JobIdLimit = 256;

bool DataFileName(std::string_view name)
{
    const std::string extension = PathText::LowerExtension(name);
    return (extension == ".csv" || extension == ".json") && !name.starts_with('.') && !name.starts_with('~');
}

std::vector<std::string> OrdinalPaths(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const std::string& name : FolderEntries::Names(folder)) {
        paths.push_back(PathText::Join(folder, name));
    }
    std::sort(paths.begin(), paths.end(),
        [](const std::string& a, const std::string& b) { return Orvane::Core::Utf16::CompareOrdinal(a, b) < 0; });
    return paths;
}

// Every way the text can fail to be a JSON object is one answer here: the file has no job id.
std::exception_ptr NoJobId()
{
    return std::make_exception_ptr(JsonParseError("no job id", 0));
}

}

AutoPrintFiles::Look AutoPrintFiles::LookAt(const std::optional<std::string>& folder)
{
    const Look unavailable {true, {}};
    try {
        if (!folder || folder->empty() || !Orvane::Platform::FileSystem::FolderExists(*folder)) {
            return unavailable;
        }
        Look look;
        for (const std::string& path : OrdinalPaths(*folder)) {
            if (!DataFileName(PathText::FileName(path))) {
                continue;
            }
            try {
                // Links and folders are no data files; a file gone since the listing is skipped.
                if (const auto file = FolderEntries::File(path)) {
                    look.Files.push_back({path, file->Size, file->LastWrite});
                }
            } catch (const IoError&) {
                // This file is hidden until the next scan; the others still count.
            }
        }
        return look;
    } catch (const IoError&) {
        return unavailable;
    }
}

std::string AutoPrintFiles::OrderId(const std::string& path)
{
    if (PathText::LowerExtension(path) != ".json") {
        return path;
    }
    auto file = Orvane::Platform::InputFile::Open(path);
    if (file.Length() > static_cast<std::int64_t>(Orvane::Core::StrictJson::ByteLimit)) {
        return path;
    }
    // One byte past the limit lets a file that grew since its length was read fail as too large.
    const std::string text = file.ReadAtMost(Orvane::Core::StrictJson::ByteLimit + 1);
    file.Close();
    try {
        const Orvane::Core::Json root = Orvane::Core::StrictJson::ParseObject(text, Orvane::Core::StrictJson::ByteLimit,
            {NoJobId, [](const std::string&) { return NoJobId(); }, NoJobId});
        const auto jobId = root.find("jobId");
        if (jobId == root.end() || !jobId->is_string()) {
            return path;
        }
        const std::string& id = jobId->get_ref<const std::string&>();
        const std::size_t length = Orvane::Core::Utf16::Length(id);
        return length >= 1 && length <= JobIdLimit ? id : path;
    } catch (const JsonParseError&) {
        return path;
    }
}

}
