// New label fields: their default settings, names no other field has, and the limit of 64.
#include "appcore/fields/FieldMaking.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "localization/CountWords.h"

#include <set>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// The members every kind shares, assigned in the order the header promises for the keys; callers
// add the kind's own members after them.
Json FieldHead(std::string_view kind, std::string_view name)
{
    Json field = Json::object();
    field["id"] = Orvane::Core::GuidText::New();
    field["name"] = name;
    field["kind"] = kind;
    return field;
}

}

Json FieldMaking::DefaultVariable(std::string_view kind, std::string_view name)
{
    Json field = FieldHead(kind, name);
    if (kind == "counter") {
        field["start"] = 1;
        field["step"] = 1;
        field["digits"] = 4;
    } else if (kind == "bestBefore") {
        field["format"] = "dd.MM.yyyy";
        field["offsetAmount"] = 12;
        field["offsetUnit"] = "months";
    } else if (kind == "printTime") {
        field["format"] = "HH:mm";
    } else if (kind == "printDate") {
        field["format"] = "dd.MM.yyyy";
    } else {
        // "column" and "honestSign" end here too, since they have no default without a data
        // source; NewField handles both before it calls this method.
        throw InvalidOperationError("No default variable of the kind " + std::string(kind));
    }
    return field;
}

// The two kinds tied to a data source get empty members to be filled in later. Everything else
// goes to DefaultVariable, so an unknown kind throws from there.
Json FieldMaking::NewField(std::string_view kind, std::string_view name)
{
    if (kind == "column") {
        Json field = FieldHead(kind, name);
        field["column"] = "";
        field["sample"] = "";
        return field;
    }
    if (kind == "honestSign") {
        Json field = FieldHead(kind, name);
        field["gtin"] = "";
        return field;
    }
    return DefaultVariable(kind, name);
}

// The names are gathered once, then numbers are tried from 2 up, so gaps are filled: with "A" and
// "A 3" taken, "A" gives "A 2", and the next one "A 4". The loop ends because the set is finite.
std::string FieldMaking::UniqueFieldName(const FieldRefs& variables, std::string_view base)
{
    std::set<std::string, std::less<>> taken;
    for (const Json& variable : variables) {
        taken.insert(Orvane::Core::ValueRules::S(variable, "name"));
    }
    std::string name(base);
    for (int number = 2; taken.contains(name); ++number) {
        name = std::string(base) + " " + std::to_string(number);
    }
    return name;
}

// The noun is chosen to agree with the number, so the sentence stays correct if the limit changes;
// 64 takes "поля".
std::string FieldMaking::FieldLimitText()
{
    const auto limit = static_cast<std::int64_t>(FieldLimit);
    return "На этикетке уже " + std::to_string(limit) + " " + CountWords::Word(limit, "поле", "поля", "полей")
        + ". Удалите ненужное поле, чтобы добавить новое.";
}

void FieldMaking::CheckRoomForField(std::size_t fields)
{
    // `fields` is the count before the new one is added: 63 passes and 64 throws. A label that
    // already holds more than the limit is refused as well.
    if (fields >= FieldLimit) {
        throw InvalidDataError(FieldLimitText());
    }
}

}
