// The identity of a label document file when it was opened or saved: its real path and the hash
// of its content, so that a later save can tell whether somebody else changed the file.
#include "documents/publication/DocumentTarget.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <system_error>

namespace Tamsel {

using Orvane::Platform::IoError;

DocumentTarget DocumentTarget::Capture(const Paths::Selection& selection)
{
    selection.Revalidate(true);
    return DocumentTarget(selection.Path(), OptionalHash(selection.Path()));
}

std::optional<std::string> DocumentTarget::OptionalHash(const std::string& path)
{
    const auto bytes = ReadIfPresent(path);
    if (!bytes) {
        return std::nullopt;
    }
    return Orvane::Core::ValueRules::Hash(*bytes);
}

std::vector<unsigned char> DocumentTarget::Read(const std::string& path)
{
    return *Paths::ReadBounded(
        path, ByteLimit, [] { return std::make_exception_ptr(TamselError("INPUT_LIMIT", "")); },
        [path] {
            return std::make_exception_ptr(
                IoError(std::make_error_code(std::errc::io_error), "Файл изменился при чтении", path));
        },
        {}, false);
}

std::optional<std::vector<unsigned char>> DocumentTarget::ReadIfPresent(const std::string& path)
{
    try {
        return Read(path);
    } catch (const IoError& failure) {
        // ENOENT is both "no such file" and "no such folder"; every other failure is real.
        if (failure.Code() == std::errc::no_such_file_or_directory) {
            return std::nullopt;
        }
        throw;
    }
}

}
