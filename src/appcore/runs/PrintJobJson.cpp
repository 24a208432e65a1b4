// A print run as the object of its file, and back: keys in the file's order, values checked.
#include "appcore/runs/PrintJob.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <cmath>
#include <limits>
#include <memory>

namespace Tamsel {

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Turns a run into a JSON object and rebuilds it. FromJson checks the outer shape before it reads
// a field and calls Validate last, so a run it returns has passed the same rules as one about to
// be saved. A wrong shape ends in InvalidDataError, a bad number in TamselError with the key's
// name. ToJson writes the codes as they stand; PrintJobStore then swaps the printed ones for keys
// or nulls, and ReadCodes accepts both forms.
[[noreturn]] void UnknownJobFormat()
{
    throw InvalidDataError("неизвестный формат");
}

// A whole JSON number within the range of the type; "INVALID_NUMBER" naming the key otherwise.
template <typename Integer>
Integer WholeNumber(const Json& value, std::string_view key)
{
    // A number with a fraction part, even 5.0, is no integer here and is refused.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            // The comparison stays unsigned, so a value above the signed 64-bit range cannot wrap
            // to a negative one and pass. For a 32-bit field 3000000000 exceeds 2147483647 and
            // falls through to the throw.
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<Integer>::max())) {
                return static_cast<Integer>(number);
            }
        } else {
            const auto number = value.get<std::int64_t>();
            if (number >= std::numeric_limits<Integer>::min() && number <= std::numeric_limits<Integer>::max()) {
                return static_cast<Integer>(number);
            }
        }
    }
    throw TamselError("INVALID_NUMBER", std::string(key));
}

// A missing key and a null fail alike, with the same code and the key's name.
template <typename Integer>
Integer RequiredNumber(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end()) {
        throw TamselError("INVALID_NUMBER", std::string(key));
    }
    return WholeNumber<Integer>(*found, key);
}

// Only a missing key or a null means no number; text or a fraction under the key still throws.
std::optional<std::int32_t> OptionalNumber(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    return WholeNumber<std::int32_t>(*found, key);
}

// A missing flag reads as false, but a value of another type is a format failure, not a false.
bool OptionalFlag(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return false;
    }
    if (!found->is_boolean()) {
        UnknownJobFormat();
    }
    return found->get<bool>();
}

// Writes an explicit null for no number, so the key stays in the file and OptionalNumber reads it
// back as none.
Json OptionalNumberNode(const std::optional<std::int32_t>& number)
{
    return number ? Json(*number) : Json(nullptr);
}

// A null entry is a printed code the file kept no key for; it reads back as empty text.
PrintJob::CodeMap ReadCodes(const Json& object)
{
    PrintJob::CodeMap codes;
    const auto found = object.find("codes");
    // Missing codes are no failure here. If the document has marking-code variables and the codes
    // were not marked as removed, Validate refuses the run later.
    if (found == object.end() || !found->is_object()) {
        return codes;
    }
    for (const auto& [id, list] : found->items()) {
        if (!list.is_array()) {
            UnknownJobFormat();
        }
        std::vector<std::string> entries;
        entries.reserve(list.size());
        for (const Json& entry : list) {
            if (entry.is_null()) {
                // The empty entry keeps its place, so later codes stay with their labels; Validate
                // accepts it only at positions below Sent.
                entries.emplace_back();
            } else if (entry.is_string()) {
                entries.push_back(entry.get<std::string>());
            } else {
                UnknownJobFormat();
            }
        }
        codes.emplace(id, std::move(entries));
    }
    return codes;
}

}

Json PrintJob::ToJson() const
{
    // Starting from an object makes a run without counters write {} and not null, which FromJson
    // would refuse.
    Json firstNumbers = Json::object();
    for (const auto& [id, number] : FirstNumbers) {
        firstNumbers[id] = number;
    }
    Json codes = Json::object();
    for (const auto& [id, list] : Codes) {
        codes[id] = list;
    }
    Json object = Json::object();
    object["version"] = 1;
    object["id"] = Id;
    object["title"] = Title;
    object["created"] = Created.RoundTrip();
    object["queue"] = Queue;
    object["total"] = Total;
    object["sent"] = Sent;
    object["inFlightFirst"] = OptionalNumberNode(InFlightFirst);
    object["inFlightLast"] = OptionalNumberNode(InFlightLast);
    object["state"] = State;
    object["firstNumbers"] = std::move(firstNumbers);
    object["reserved"] = Reserved;
    object["codesRemoved"] = CodesRemoved;
    object["document"] = *Document;
    object["codes"] = std::move(codes);
    return object;
}

PrintJob PrintJob::FromJson(const Json& object)
{
    const auto version = object.find("version");
    const auto document = object.find("document");
    const auto firstNumbers = object.find("firstNumbers");
    // The version is compared as a double, so 1 and 1.0 both pass. Each end() test must come
    // before the use of its iterator.
    if (version == object.end() || !version->is_number() || version->get<double>() != 1.0 || document == object.end()
        || !document->is_object() || firstNumbers == object.end() || !firstNumbers->is_object()) {
        UnknownJobFormat();
    }
    // The constructor gives a fresh id and creation time; both are replaced below by the stored
    // ones.
    PrintJob run;
    run.Id = ValueRules::S(object, "id");
    run.Title = ValueRules::S(object, "title");
    run.Created = OffsetDateTime::Parse(ValueRules::S(object, "created"));
    run.Queue = ValueRules::S(object, "queue");
    run.State = ValueRules::S(object, "state");
    run.Total = RequiredNumber<std::int32_t>(object, "total");
    run.Sent = RequiredNumber<std::int32_t>(object, "sent");
    run.InFlightFirst = OptionalNumber(object, "inFlightFirst");
    run.InFlightLast = OptionalNumber(object, "inFlightLast");
    // The run gets its own copy, so it does not depend on the lifetime of the parsed object.
    run.Document = std::make_shared<const Json>(*document);
    for (const auto& [id, number] : firstNumbers->items()) {
        // The variable's id serves as the key, so a bad first number is reported by the counter it
        // belongs to.
        run.FirstNumbers.emplace(id, WholeNumber<std::int64_t>(number, id));
    }
    run.Reserved = OptionalFlag(object, "reserved");
    run.CodesRemoved = OptionalFlag(object, "codesRemoved");
    run.Codes = ReadCodes(object);
    // This must follow all the assignments, because the rules compare fields with each other: the
    // batch with Sent, the code lists with Total, the first numbers with the document.
    run.Validate();
    return run;
}

}
