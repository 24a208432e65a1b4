// Setting aside an unreadable private value file.
#include "documents/values/ValueFileAside.h"

#include "core/text/GuidText.h"
#include "documents/paths/RuntimeArea.h"
#include "documents/publication/RunningCopyGuard.h"
#include "documents/values/PrivateValueParser.h"
#include "platform/files/FreshNameMove.h"
#include "platform/files/PathText.h"

#include <filesystem>
#include <string_view>

namespace Tamsel::ValueFileAside {
namespace {

namespace PathText = Orvane::Platform::PathText;

// Repeats the reading steps of a load and turns failures into false. A missing file counts as
// loadable, since there is nothing to move.
bool Loadable(const std::string& path, std::int32_t byteLimit, const PrivateValueFile::Validator& validator)
{
    try {
        const auto bytes = PrivateValueFile::ReadBoundedBytes(path, byteLimit);
        if (!bytes) {
            return true;
        }
        const auto value = PrivateValueParser::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!value.is_object()) {
            return false;
        }
        validator(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SetAsideOne(const std::string& path, const Readable& readable)
{
    // A link or a folder in the file's place is not ours to move.
    const auto status = std::filesystem::symlink_status(path);
    // symlink_status does not follow links, so a link is not taken for a regular file. A missing
    // file also stops here, before readable is called.
    if (!std::filesystem::is_regular_file(status) || readable(path)) {
        return;
    }
    while (!Orvane::Platform::FreshNameMove::Move(path, path + ".unreadable-" + Orvane::Core::GuidText::NewCompact())) {
        // The name was taken: another GUID.
    }
}

}

void SetAside(const std::string& path, std::int32_t byteLimit, const PrivateValueFile::Validator& validator)
{
    SetAside(path, [&](const std::string& file) { return Loadable(file, byteLimit, validator); });
}

// Takes the same ".lock" name as PrivateValueFile::Save, so a save and this move exclude each
// other. A path outside the runtime area is left alone without an error.
void SetAside(const std::string& path, const Readable& readable)
{
    const std::string absolute = PathText::Absolute(path);
    if (!RuntimeArea::Contains(absolute)) {
        return;
    }
    const auto lock = RunningCopyGuard::Lock(absolute, PathText::Parent(absolute), absolute + ".lock");
    // Judged under the lock, and separately from the previous generation: a damaged current file
    // moves while a readable backup stays.
    SetAsideOne(absolute, readable);
    SetAsideOne(absolute + ".previous", readable);
}

}
