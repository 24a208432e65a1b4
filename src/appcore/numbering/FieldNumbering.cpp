// Numbering the copies of a run: counter numbers from the stored next numbers, marking codes from
// the store's free codes, samples where codes are short.
#include "appcore/numbering/FieldNumbering.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "localization/CountWords.h"

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

std::string NumberingText(const Json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool NumberingFlag(const Json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

}

FieldNumbering::FieldNumbering(const CounterLedger& counters, const HonestCodeStore& codes)
    : counters_(counters)
    , codes_(codes)
    , jobId_("print-" + Orvane::Core::GuidText::NewCompact())
{
}

bool FieldNumbering::Needed(const Json& document)
{
    const auto variables = DocumentFields::List(document);
    return std::any_of(variables.begin(), variables.end(), &DocumentFields::IsNumbered);
}

std::string FieldNumbering::ShortageText(std::int64_t needed, std::int64_t available)
{
    return "Нужно " + std::to_string(needed) + " кодов, есть " + std::to_string(available);
}

FieldNumbering::Values FieldNumbering::Take(const Json& document)
{
    ++copies_;
    Values values;
    TakeCounters(document, values);
    TakeCodes(document, values);
    return values;
}

void FieldNumbering::TakeCounters(const Json& document, Values& values)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (!DocumentFields::IsCounter(variable)) {
            continue;
        }
        const std::string id = NumberingText(variable, "id");
        auto found = counterRuns_.find(id);
        if (found == counterRuns_.end()) {
            const std::int64_t base = counters_.Read(id).value_or(DocumentFields::Start(variable));
            found = counterRuns_.emplace(id, CounterRun {variable, base, 0}).first;
            counterOrder_.push_back(id);
        }
        CounterRun& run = found->second;
        const std::int64_t number = DocumentFields::After(run.Variable, run.Base, run.Copies);
        if (number > LargestCopyNumber) {
            throw InvalidDataError("Счётчик «" + NumberingText(run.Variable, "name") + "» превысит наибольший номер");
        }
        values[id] = number;
        ++run.Copies;
    }
}

void FieldNumbering::TakeCodes(const Json& document, Values& values)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (!DocumentFields::IsHonestSign(variable)) {
            continue;
        }
        const MarkPlacement::Elements matrices = MarkPlacement::VisibleMatrices(document, variable);
        if (matrices.empty()) {
            continue;
        }
        const std::string id = NumberingText(variable, "id");
        const std::string gtin = DocumentFields::Gtin(variable);
        ++needed_[gtin];
        if (!organisation_) {
            organisation_ = codes_.Organisation();
        }
        auto [taken, first] = codesTaken_.try_emplace(id, CodesTaken {variable, {}});
        if (first) {
            codeOrder_.push_back(id);
        }
        std::vector<std::string>& list = taken->second.Codes;
        const auto position = static_cast<std::int64_t>(list.size());
        values[id] = position;
        const std::optional<std::string> code = NextFreeCode(document, gtin, NumberingFlag(variable, "remark"));
        if (!code) {
            ++missing_[gtin];
            shortages_.push_back({id, gtin, position});
            list.push_back(DocumentFields::HonestSample(gtin));
            continue;
        }
        MarkPlacement::CheckMatrices(matrices, *code, DocumentFields::Token(NumberingText(variable, "name")));
        list.push_back(*code);
    }
}

std::optional<std::string> FieldNumbering::NextFreeCode(const Json& document, const std::string& gtin, bool remark)
{
    const std::string key = NumberingText(document, "id") + "/" + gtin + (remark ? "/remark" : "");
    auto found = cursors_.find(key);
    if (found == cursors_.end()) {
        found = cursors_.emplace(key, Cursor {codes_.FreeCodes(gtin, remark), 0}).first;
    }
    Cursor& cursor = found->second;
    while (cursor.Candidates && cursor.Next < cursor.Candidates->size()) {
        const std::string& candidate = (*cursor.Candidates)[cursor.Next++];
        if (usedKeys_.insert(HonestCodeStore::StoredKey(candidate)).second) {
            return candidate;
        }
    }
    return std::nullopt;
}

FieldNumbering::DocumentPtr FieldNumbering::Apply(const DocumentPtr& document, const Values& values) const
{
    DocumentFields::CounterValues numbers;
    DocumentFields::MarkingCodes marks;
    for (const auto& [id, value] : values) {
        const auto taken = codesTaken_.find(id);
        if (taken == codesTaken_.end()) {
            numbers.emplace(id, value);
        } else if (value >= 0 && static_cast<std::size_t>(value) < taken->second.Codes.size()) {
            marks.emplace(id, taken->second.Codes[static_cast<std::size_t>(value)]);
        }
    }
    DocumentPtr filled = DocumentFields::FixCounters(document, numbers);
    return marks.empty() ? filled : DocumentFields::FixHonest(filled, marks);
}

FieldNumbering::DocumentPtr FieldNumbering::Number(const DocumentPtr& document)
{
    return Needed(*document) ? Apply(document, Take(*document)) : document;
}

std::string FieldNumbering::Summary() const
{
    if (!shortages_.empty()) {
        const std::string& gtin = shortages_.front().Gtin;
        const std::int64_t needed = needed_.at(gtin);
        return ShortageText(needed, needed - missing_.at(gtin));
    }
    static const std::string one = "этикетка", few = "этикетки", many = "этикеток";
    std::string text;
    for (const std::string& id : counterOrder_) {
        const CounterRun& run = counterRuns_.at(id);
        if (!text.empty()) {
            text += '\n';
        }
        text += "Счётчик «" + NumberingText(run.Variable, "name") + "»: " + DocumentFields::CounterText(run.Variable, run.Base);
        if (run.Copies > 1) {
            const std::int64_t last = DocumentFields::After(run.Variable, run.Base, run.Copies - 1);
            text += "\u2013" + DocumentFields::CounterText(run.Variable, last);
        }
        text += " (" + std::to_string(run.Copies) + " " + CountWords::Word(run.Copies, one, few, many) + ")";
    }
    return text;
}

std::string FieldNumbering::ShortageProduct() const
{
    if (shortages_.empty()) {
        return {};
    }
    const std::string& gtin = shortages_.front().Gtin;
    return codes_.NameOf(gtin).value_or(gtin);
}

std::vector<std::string> FieldNumbering::AllCodes() const
{
    std::vector<std::string> all;
    for (const std::string& id : codeOrder_) {
        const auto& list = codesTaken_.at(id).Codes;
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

void FieldNumbering::ValidateMarkPlacement(const Json& document) const { MarkPlacement::Validate(document); }

bool FieldNumbering::Any() const { return !counterRuns_.empty() || ExportsMarks(); }

bool FieldNumbering::ExportsMarks() const { return !codesTaken_.empty(); }

}
