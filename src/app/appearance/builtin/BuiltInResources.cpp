// The two files beside the program that the built-in look is read from.
#include "appearance/builtin/BuiltInResources.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "rendering/text/ResourceFolder.h"

#include <exception>

namespace Tamsel {
namespace {

using Orvane::Core::StrictJson;

// The files are a few kilobytes; a megabyte is already far more than either can sensibly hold.
constexpr std::size_t FileByteLimit = 1'048'576;

[[noreturn]] void Refuse(std::string_view file, std::string fault)
{
    // The fault may be a sentence of its own: one full stop ends the whole text.
    if (fault.ends_with('.')) {
        fault.pop_back();
    }
    throw InvalidDataError("Файл оформления программы «" + std::string(file) + "» повреждён: " + fault
        + ". Переустановите программу.");
}

std::string ReadFile(const std::filesystem::path& programFolder, std::string_view file)
{
    try {
        return Orvane::Rendering::ResourceFolder(programFolder).ReadText(std::string(file));
    } catch (const std::filesystem::filesystem_error&) {
        throw InvalidDataError("Не удалось прочитать файл оформления программы «" + std::string(file)
            + "». Переустановите программу.");
    }
}

Orvane::Core::Json ParseFile(std::string_view file, std::string_view text)
{
    static const StrictJson::Failures failures {
        [] { return std::make_exception_ptr(InvalidDataError("файл слишком велик")); },
        [](const std::string& name) { return std::make_exception_ptr(InvalidDataError("поле «" + name + "» повторяется")); },
        [] { return std::make_exception_ptr(InvalidDataError("ожидается объект JSON")); },
    };
    try {
        return StrictJson::ParseObject(text, FileByteLimit, failures);
    } catch (const JsonParseError&) {
        Refuse(file, "это не текст JSON");
    } catch (const InvalidDataError& fault) {
        Refuse(file, fault.what());
    }
}

// Reads the file's content with `read`; the faults it finds are told as faults of the file.
template <typename Content, typename Reader>
Content ReadContent(std::string_view file, std::string_view text, Reader read)
{
    const Orvane::Core::Json root = ParseFile(file, text);
    try {
        return read(root);
    } catch (const InvalidDataError& fault) {
        Refuse(file, fault.what());
    }
}

}

BuiltInResources BuiltInResources::Load(const std::filesystem::path& programFolder)
{
    const std::string referenceText = ReadFile(programFolder, ReferenceFile);
    const std::string paletteText = ReadFile(programFolder, PaletteFile);
    return Read(referenceText, paletteText);
}

BuiltInResources BuiltInResources::Read(std::string_view referenceText, std::string_view paletteText)
{
    return BuiltInResources {
        ReadContent<ResolvedReference>(ReferenceFile, referenceText, &ResolvedReference::Read),
        ReadContent<CalibratedPalette>(PaletteFile, paletteText, &CalibratedPalette::Read),
    };
}

}
