// The index file of a managed store: {"version": 1, "items": [...]}, each item an object with a
// GUID "id" unique in the index, everything else checked by the store's owner.
#include "documents/values/ManagedStoreIndex.h"

#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"

#include <unordered_set>

namespace Tamsel::ManagedStoreIndex {

using Orvane::Core::Json;

namespace {

constexpr const char* TooLarge = "Слишком много данных";
constexpr const char* Damaged = "Повреждён индекс";

// Wraps the error without throwing it, the form that the failure callbacks given to ReadBounded
// and StrictJson return.
std::exception_ptr Failure(const char* message)
{
    return std::make_exception_ptr(InvalidDataError(message));
}

// Returns the id as it is written in the item; Checked compares these texts to find duplicates.
std::string IdentityOf(const Json& item)
{
    const auto refused = [] { return InvalidDataError("Неверная идентичность библиотеки"); };
    if (!item.is_object()) {
        throw refused();
    }
    std::string id;
    try {
        // A TamselError from reading the field is replaced, so it gives the same message as an id
        // that is not a GUID.
        id = Orvane::Core::ValueRules::S(item, "id");
    } catch (const TamselError&) {
        throw refused();
    }
    if (!Orvane::Core::GuidText::Parses(id)) {
        throw refused();
    }
    return id;
}

}

Json Empty()
{
    return Json{{"version", 1}, {"items", Json::array()}};
}

std::optional<Bytes> Read(const std::string& path, std::int32_t byteLimit)
{
    return Paths::ReadBounded(path, byteLimit, [] { return Failure(TooLarge); },
        [] { return Failure("Список таблиц изменился. Повторите действие"); },
        [] { return Failure("Вместо файла библиотеки обнаружена папка"); }, true);
}

Json Parse(const Bytes& bytes, std::int32_t byteLimit, std::int32_t itemLimit, const ItemValidator& validator)
{
    static const Orvane::Core::StrictJson::Failures failures{
        [] { return Failure(TooLarge); },
        [](const std::string&) { return Failure("Повторное поле индекса"); },
        [] { return Failure(Damaged); },
    };
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Json index;
    try {
        // A negative limit becomes 0, because converting -1 directly to std::size_t would give the
        // largest possible limit.
        index = Orvane::Core::StrictJson::ParseObject(text, byteLimit < 0 ? 0 : static_cast<std::size_t>(byteLimit), failures);
    } catch (const JsonParseError&) {
        throw InvalidDataError(Damaged);
    }
    return Checked(index, itemLimit, validator);
}

Json Checked(const Json& index, std::int32_t itemLimit, const ItemValidator& validator)
{
    // The order matters: the object and member tests come before the lookups that rely on them.
    // Exactly two members are accepted, so an extra field is refused, as is a version written 1.0.
    // The count may equal itemLimit: with a limit of 2, two items pass and three do not.
    const bool supported = index.is_object() && index.size() == 2 && index.contains("version")
        && index.contains("items") && index["version"].is_number_integer() && index["version"] == 1
        && index["items"].is_array() && static_cast<std::int64_t>(index["items"].size()) <= itemLimit;
    if (!supported) {
        throw InvalidDataError("Неподдерживаемый индекс библиотеки");
    }
    std::unordered_set<std::string> seen;
    for (const Json& item : index["items"]) {
        // The insertion reports false for an id already seen, so the second item with the same id
        // is refused.
        if (!seen.insert(IdentityOf(item)).second) {
            throw InvalidDataError("Неверная идентичность библиотеки");
        }
        // Called after the identity check, so the owner's validator receives an object that
        // already has a GUID id.
        validator(item);
    }
    // Rebuilt so that the version comes first whatever the input order; Mutate writes this result
    // to disk.
    return Json{{"version", 1}, {"items", index["items"]}};
}

}
