// Reading and checking a release's identity file.
#include "appcore/updates/UpdateIdentity.h"

#include "appcore/updates/ProgramUpdates.h"
#include "appcore/updates/ReleasePath.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Loads the identity file of a release and decides whether that release fits the installed
// program. Read limits the size and parses strictly, PathList turns a list into checked relative
// paths, and ProgramUpdates::ValidateIdentity compares product, runtime, build and executables
// with what its caller expects. A mismatch throws the same InvalidDataError whichever detail
// failed.
[[noreturn]] void OtherProgram()
{
    throw InvalidDataError(std::string(UpdateIdentity::OtherProgramMessage));
}

// The same error as a pointer, because StrictJson's failure hooks return the exception instead of
// throwing it.
std::exception_ptr MakeOtherProgram()
{
    return std::make_exception_ptr(InvalidDataError(std::string(UpdateIdentity::OtherProgramMessage)));
}

// The type is tested before get_ref, which throws on a value that is no string.
bool StringIs(const Json& identity, const char* key, std::string_view expected)
{
    const auto value = identity.find(key);
    return value != identity.end() && value->is_string() && value->get_ref<const std::string&>() == expected;
}

std::vector<std::string> PathList(const Json& identity, const char* key)
{
    const auto list = identity.is_object() ? identity.find(key) : identity.end();
    if (list == identity.end() || !list->is_array()) {
        OtherProgram();
    }
    std::vector<std::string> paths;
    for (const Json& item : *list) {
        if (!item.is_string()) {
            OtherProgram();
        }
        const std::string& path = item.get_ref<const std::string&>();
        // The view is given its length of 2, since the NUL would otherwise end the literal and go
        // unsearched.
        if (!ReleasePath::IsPlain(path) || path.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) {
            OtherProgram();
        }
        paths.push_back(path);
    }
    return paths;
}

}

Json UpdateIdentity::Read(const std::string& programFolder)
{
    Orvane::Platform::InputFile file =
        Orvane::Platform::InputFile::Open(Orvane::Platform::PathText::Join(programFolder, FileName));
    // One byte more than the limit tells a file of exactly 8192 bytes, which is accepted, from a
    // longer one, without reading all of a huge file.
    const std::string text = file.ReadAtMost(ByteLimit + 1);
    if (text.size() > ByteLimit) {
        OtherProgram();
    }
    const Orvane::Core::StrictJson::Failures failures {
        .tooLarge = MakeOtherProgram,
        .repeatedName = [](const std::string&) { return MakeOtherProgram(); },
        .notAnObject = MakeOtherProgram,
    };
    return Orvane::Core::StrictJson::ParseObject(text, ByteLimit, failures);
}

std::vector<std::string> UpdateIdentity::Executables(const Json& identity)
{
    return PathList(identity, "executables");
}

std::vector<std::string> UpdateIdentity::Files(const Json& identity)
{
    return PathList(identity, "files");
}

void ProgramUpdates::ValidateIdentity(
    const Json& identity, const std::string& version, const std::string& runtimeId, const std::string& installed)
{
    if (!identity.is_object() || !StringIs(identity, "productId", UpdateIdentity::ProductId)
        || !StringIs(identity, "rid", runtimeId)) {
        OtherProgram();
    }
    const auto build = identity.find("build");
    // The order of the tests below matters: the unsigned range is checked before the value is read
    // as signed, and (*release)[3] relies on NewerRelease having refused an empty release. A
    // fourth part of 45 needs "build": 45.
    const std::optional<Version> release = ReleaseOrder(version);
    // A build beyond the 64-bit range can't be the fourth part of any release order.
    if (build == identity.end() || !build->is_number_integer()
        || (build->is_number_unsigned() && build->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())
        || !NewerRelease(release, ReleaseOrder(installed)) || (*release)[3] != build->get<std::int64_t>()) {
        OtherProgram();
    }
    // The program file has to be listed here because this list names the files that keep their
    // execute bits.
    const std::vector<std::string> executables = UpdateIdentity::Executables(identity);
    if (std::find(executables.begin(), executables.end(), UpdateIdentity::ProgramFile) == executables.end()) {
        OtherProgram();
    }
    // Called only for its exception: a malformed "files" list is refused now, not when the
    // installation reads it.
    UpdateIdentity::Files(identity);
}

}
