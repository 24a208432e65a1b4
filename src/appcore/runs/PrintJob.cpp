// A print of many numbered or coded labels: the per-label documents, codes and counter values.
#include "appcore/runs/PrintJob.h"

#include "core/json/ValueRules.h"
#include "core/text/GuidText.h"

#include <memory>
#include <stdexcept>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// Derives what each label of a run carries from one shared base document, the first value of each
// counter and the code lists, so no finished document per label is kept. Ziver, Move and Numbers
// take every counter value from After, which counts from the value of label 1, so all three agree
// on what a label shows. Positions start at 0 in Ziver and CodesOf but at 1 in Numbers. The
// lookups expect an entry for each counter and marking-code variable, which Validate checks.
PrintJob::PrintJob()
    : Id(Orvane::Core::GuidText::NewCompact())
    , Created(OffsetDateTime::Now())
    , Document(std::make_shared<const Json>(Json::object()))
{
}

bool PrintJob::Unfinished() const
{
    // A run with Sent equal to Total has nothing to resume, even while its state is still
    // "running".
    return (State == "running" || State == "stopped") && Sent < Total;
}

bool PrintJob::Varies() const
{
    return !FirstNumbers.empty() || !Codes.empty();
}

std::int64_t PrintJob::After(const Json& variable, std::int64_t count) const
{
    // A count of 0 gives the value of label 1; a variable with no first number throws
    // std::out_of_range.
    return DocumentFields::After(variable, FirstNumbers.at(Orvane::Core::ValueRules::S(variable, "id")), count);
}

PrintJob::DocumentPtr PrintJob::Ziver(std::int32_t index) const
{
    if (!Varies()) {
        return Document;
    }
    DocumentFields::CounterValues counters;
    DocumentFields::MarkingCodes codes;
    for (const Json& variable : DocumentFields::List(*Document)) {
        const std::string id = Orvane::Core::ValueRules::S(variable, "id");
        if (DocumentFields::IsCounter(variable)) {
            counters.emplace(id, After(variable, index));
        } else if (DocumentFields::IsHonestSign(variable)) {
            // A negative index turns into a huge unsigned position here, so at() throws instead of
            // reading outside the list.
            codes.emplace(id, Codes.at(id).at(static_cast<std::size_t>(index)));
        }
    }
    return DocumentFields::FixHonest(DocumentFields::FixCounters(Document, counters), codes);
}

std::vector<std::string> PrintJob::CodesOf(std::int32_t from, std::int32_t to) const
{
    // An empty range is allowed, and `to` may equal Total. With two code variables, 2 to 5 gives
    // six codes: three from the first list, then three from the second.
    if (from < 0 || to < from || to > Total) {
        throw std::out_of_range("The labels " + std::to_string(from) + " to " + std::to_string(to) + " are not in the run");
    }
    std::vector<std::string> codes;
    for (const auto& [id, list] : Codes) {
        codes.insert(codes.end(), list.begin() + from, list.begin() + to);
    }
    return codes;
}

std::vector<PrintJob::CounterMove> PrintJob::Move(std::int32_t from, std::int32_t to) const
{
    std::vector<CounterMove> moves;
    for (const Json& variable : DocumentFields::List(*Document)) {
        if (DocumentFields::IsCounter(variable)) {
            // The move refers to the variable inside Document, so it must not outlive that
            // document. For 0 to 10 the values are those of labels 1 and 11.
            moves.push_back({variable, After(variable, from), After(variable, to)});
        }
    }
    return moves;
}

std::string PrintJob::Numbers(std::int32_t n) const
{
    std::string text;
    for (const Json& variable : DocumentFields::List(*Document)) {
        if (!DocumentFields::IsCounter(variable)) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += "«" + Orvane::Core::ValueRules::S(variable, "name") + "» "
            + DocumentFields::CounterText(variable, After(variable, n - 1));
    }
    return text;
}

}
