// Reading the built-in template catalogue and handing out copies of its records.
#include "templates/TemplateLibrary.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"

#include <exception>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::StrictJson;

// JsonParseError takes an offset as its second argument; 0 is passed because the repeated-name
// callback is given the name but no position.
std::exception_ptr MalformedCatalogue(const std::string& why)
{
    return std::make_exception_ptr(JsonParseError(why, 0));
}

// An oversized file ends in the same InvalidDataError as a root that is not an array. notAnObject
// stays empty, since ReadCatalogue checks the root itself.
const StrictJson::Failures CatalogueFailures {
    .tooLarge = [] { return std::make_exception_ptr(InvalidDataError(TemplateLibrary::DamagedCatalogue)); },
    .repeatedName = [](const std::string& name) { return MalformedCatalogue("repeated property name " + name); },
    .notAnObject = {},
};

}

TemplateLibrary::TemplateLibrary(const std::string& programFolder)
{
    const std::string path = Orvane::Platform::PathText::Join(programFolder, std::string(CatalogueFile));
    // One byte past the limit is asked for, so an oversized file still arrives too long and is
    // refused by ReadCatalogue instead of being cut to a length that passes.
    const std::string bytes = Orvane::Platform::InputFile::Open(path).ReadAtMost(CatalogueByteLimit + 1);
    builtins_ = ReadCatalogue(bytes);
}

std::vector<Json> TemplateLibrary::ReadCatalogue(std::string_view bytes)
{
    const Json root = StrictJson::ParseValue(bytes, CatalogueByteLimit, CatalogueDepthLimit, CatalogueFailures);
    if (!root.is_array()) {
        throw InvalidDataError(DamagedCatalogue);
    }
    std::vector<Json> records;
    for (const Json& entry : root) {
        // Skipping shifts positions: [{a}, 5, {b}] gives two records, with {b} at index 1.
        if (entry.is_object()) {
            records.push_back(entry);
        }
    }
    return records;
}

std::vector<Json> TemplateLibrary::Builtins() const
{
    return builtins_;
}

std::vector<Json> TemplateLibrary::All() const
{
    return Builtins();
}

}
