// The dark look's colours of the template diagram, delivered beside the program.
#include "sheets/TemplateSourceColors.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "rendering/text/ResourceFolder.h"

#include <cmath>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Turns the JSON text of a colour file into a table of paint values, and keeps one such table for
// the running program. Dark reads the file and hands its text to Parse, which converts each entry
// through Colour and then looks for the required names; a check that fails on the way ends here.
[[noreturn]] void Fail(const std::string& what)
{
    throw TamselError("TEMPLATE_SOURCE_COLORS", what);
}

PaintValue Colour(const std::string& name, const Json& value)
{
    if (!value.is_array() || value.size() != 4) {
        Fail(name);
    }
    std::vector<double> components(4);
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) {
            Fail(name);
        }
        components[i] = value[i].get<double>();
    }
    return PaintValue::Color(components);
}

}

TemplateSourceColors::Table TemplateSourceColors::Parse(std::string_view text)
{
    const Json file = Orvane::Core::StrictJson::ParseComposition(text);
    const auto dark = file.find("dark");
    if (dark == file.end() || !dark->is_object()) {
        Fail("dark");
    }
    Table table;
    // Names beyond the required ones are kept too, and a malformed one fails the whole file.
    for (const auto& [name, value] : dark->items()) {
        table.emplace(name, Colour(name, value));
    }
    for (const std::string_view name : Required) {
        if (!table.contains(name)) {
            Fail(std::string(name));
        }
    }
    return table;
}

const TemplateSourceColors::Table& TemplateSourceColors::Dark()
{
    // A static local is initialised once even with concurrent callers, and the returned reference
    // stays valid until the program ends.
    static const Table table = Parse(
        Orvane::Rendering::ResourceFolder(Orvane::Rendering::ResourceFolder::ProgramFolder())
            .ReadText(std::string(RelativePath)));
    return table;
}

}
