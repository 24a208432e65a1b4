// The rules a print run must keep before it is written or after it is read, in the order the
// user hears about them.
#include "appcore/runs/PrintJob.h"

#include "core/document/CompleteValues.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace Tamsel {

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

constexpr std::int64_t LargestNumber = 999'999'999'999;

[[noreturn]] void RefuseJob(const std::string& label)
{
    throw InvalidDataError("неверные значения: " + label);
}

// Letters and digits, and inner hyphens: a job made by a print carries its numbering's id
// ("print-" and a GUID), by which the code store and the counters know its labels.
bool ValidId(const std::string& id)
{
    return !id.empty() && id.size() <= 64 && id.front() != '-' && id.back() != '-'
        && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
           });
}

// U+0000–U+001F and U+007F–U+009F.
bool HasControl(const std::string& text)
{
    const std::u32string points = Orvane::Core::Utf16::CodePoints(text);
    return std::any_of(points.begin(), points.end(), [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

bool ValidQueue(const std::string& queue)
{
    const std::size_t length = Orvane::Core::Utf16::Length(queue);
    return length >= 1 && length <= 256 && !HasControl(queue);
}

void CheckInFlight(const PrintJob& run)
{
    if (run.InFlightFirst.has_value() != run.InFlightLast.has_value()) {
        RefuseJob("пачка в полёте");
    }
    if (run.InFlightFirst && (*run.InFlightFirst != static_cast<std::int64_t>(run.Sent) + 1
            || *run.InFlightLast < *run.InFlightFirst || *run.InFlightLast > run.Total)) {
        RefuseJob("пачка в полёте");
    }
}

std::set<std::string, std::less<>> IdsOf(const Json& document, bool (*kind)(const Json&))
{
    std::set<std::string, std::less<>> ids;
    for (const Json& variable : DocumentFields::List(document)) {
        if (kind(variable)) {
            ids.insert(Orvane::Core::ValueRules::S(variable, "id"));
        }
    }
    return ids;
}

template <typename Map>
bool SameKeys(const std::set<std::string, std::less<>>& ids, const Map& map)
{
    return ids.size() == map.size()
        && std::equal(ids.begin(), ids.end(), map.begin(), [](const std::string& id, const auto& entry) {
               return id == entry.first;
           });
}

void CheckCounters(const PrintJob& run)
{
    if (!SameKeys(IdsOf(*run.Document, &DocumentFields::IsCounter), run.FirstNumbers)) {
        RefuseJob("счётчики");
    }
    for (const Json& variable : DocumentFields::List(*run.Document)) {
        if (!DocumentFields::IsCounter(variable)) {
            continue;
        }
        const std::int64_t first = run.FirstNumbers.at(Orvane::Core::ValueRules::S(variable, "id"));
        std::int64_t last = 0;
        try {
            last = DocumentFields::After(variable, first, run.Total - 1);
        } catch (const InvalidDataError&) {
            RefuseJob("номера");
        } catch (const std::overflow_error&) {
            RefuseJob("номера");
        }
        if (first < 0 || last > LargestNumber) {
            RefuseJob("номера");
        }
    }
}

// A code already handed to the printer may have been kept without its text (a null in the
// file, read back empty): it is never printed again, so only the labels still to print need one.
bool ValidCode(const std::string& code, std::size_t position, std::int32_t sent)
{
    const std::size_t length = Orvane::Core::Utf16::Length(code);
    const bool printed = position < static_cast<std::size_t>(sent);
    return length <= PrintJob::MaxCodeLength && (printed || length >= 1);
}

void CheckCodes(const PrintJob& run)
{
    constexpr const char* Label = "коды «Честного знака»";
    if (run.CodesRemoved) {
        if (!run.Codes.empty() || (run.State != "done" && run.State != "closed")) {
            RefuseJob(Label);
        }
        return;
    }
    if (!SameKeys(IdsOf(*run.Document, &DocumentFields::IsHonestSign), run.Codes)) {
        RefuseJob(Label);
    }
    for (const auto& [id, list] : run.Codes) {
        if (list.size() != static_cast<std::size_t>(run.Total)) {
            RefuseJob(Label);
        }
        for (std::size_t position = 0; position < list.size(); ++position) {
            if (!ValidCode(list[position], position, run.Sent)) {
                RefuseJob(Label);
            }
        }
    }
}

}

void PrintJob::Validate() const
{
    if (!ValidId(Id)) {
        RefuseJob("id");
    }
    if (Total < 1 || Total > MaxLabels || Sent < 0 || Sent > Total) {
        RefuseJob("количество");
    }
    if (State != "running" && State != "stopped" && State != "done" && State != "closed") {
        RefuseJob("состояние");
    }
    if (!ValidQueue(Queue)) {
        RefuseJob("состояние");
    }
    CheckInFlight(*this);
    CompleteValues::Validate(*Document);
    CheckCounters(*this);
    CheckCodes(*this);
}

}
