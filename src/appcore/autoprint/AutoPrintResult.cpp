// The outcome of one unattended print and its job-record form.
#include "appcore/autoprint/AutoPrintResult.h"

#include "appcore/hostjson/HostJson.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <limits>

namespace Tamsel {

// Turns a print's outcome into its job-record JSON and back. Writing goes through the row table
// that HostTable hands to HostJson, while reading takes each field by hand through the typed
// helpers below, so that a missing or mistyped one is an error. The two directions share only the
// field names: a field added to the row table must be added to FromRecord under the same name, or
// it is written and then lost on reading.
template <> struct HostTable<AutoPrintResult> {
    static const HostRecord<AutoPrintResult>& Get();
};

namespace {

using Orvane::Core::Json;

const Json& Field(const Json& record, const char* name)
{
    const auto found = record.find(name);
    if (found == record.end()) {
        throw InvalidDataError(std::string("Не удалось прочитать результат печати: нет поля ") + name + ".");
    }
    return *found;
}

// Being [[noreturn]], it lets the helpers below go straight from the type check to reading the
// value.
[[noreturn]] void Mistyped(const char* name)
{
    throw InvalidDataError(std::string("Не удалось прочитать результат печати: неверное поле ") + name + ".");
}

// Read at 64 bits and then checked against the 32-bit range, so that 2,147,483,648 is refused
// instead of wrapping to a negative number.
std::int32_t Int32(const Json& record, const char* name)
{
    const Json& value = Field(record, name);
    if (!value.is_number_integer()) {
        Mistyped(name);
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        Mistyped(name);
    }
    return static_cast<std::int32_t>(number);
}

bool Flag(const Json& record, const char* name)
{
    const Json& value = Field(record, name);
    if (!value.is_boolean()) {
        Mistyped(name);
    }
    return value.get<bool>();
}

// Null is the written form of an absent text and gives none; a field that is missing altogether
// still fails in Field. An empty string stays a text.
std::optional<std::string> Text(const Json& record, const char* name)
{
    const Json& value = Field(record, name);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        Mistyped(name);
    }
    return value.get<std::string>();
}

}

const HostRecord<AutoPrintResult>& HostTable<AutoPrintResult>::Get()
{
    using Row = HostRecord<AutoPrintResult>;
    // Built once, on the first call; the rows stand in the order in which the fields are written.
    static const Row table({
        Row::Field("Code", &AutoPrintResult::Code),
        Row::Field("Message", &AutoPrintResult::Message),
        Row::Field("Labels", &AutoPrintResult::Labels),
        Row::Field("Interrupted", &AutoPrintResult::Interrupted),
        Row::Field("Input", &AutoPrintResult::Input),
        Row::Field("RequestedInput", &AutoPrintResult::RequestedInput),
        Row::Field("Through", &AutoPrintResult::Through),
        Row::Field("Uncertain", &AutoPrintResult::Uncertain),
    });
    return table;
}

// Input, RequestedInput, Through and Uncertain keep their defaults here, so a caller that knows
// them sets them on the returned result.
AutoPrintResult AutoPrintResult::Of(std::int32_t code, std::optional<std::string> message, std::int32_t labels, bool interrupted)
{
    AutoPrintResult result;
    result.Code = code;
    result.Message = std::move(message);
    result.Labels = labels;
    result.Interrupted = interrupted;
    return result;
}

Json AutoPrintResult::ToRecord() const { return HostJson::Node(*this); }

AutoPrintResult AutoPrintResult::FromRecord(const Json& record)
{
    AutoPrintResult result;
    result.Code = Int32(record, "Code");
    result.Message = Text(record, "Message");
    result.Labels = Int32(record, "Labels");
    result.Interrupted = Flag(record, "Interrupted");
    result.Input = Text(record, "Input");
    result.RequestedInput = Text(record, "RequestedInput");
    result.Through = Int32(record, "Through");
    result.Uncertain = Flag(record, "Uncertain");
    return result;
}

}
