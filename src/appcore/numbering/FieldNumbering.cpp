// Numbering the copies of a run: counter numbers from the stored next numbers, marking codes from
// the store's free codes, samples where codes are short.
#include "appcore/numbering/FieldNumbering.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/numbering/MarkPlacement.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "localization/CountWords.h"

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// Gives each copy of a run its counter numbers and marking codes. Take reserves them and returns
// values by variable id: for a counter the number itself, for a marking code a position in that
// variable's list of taken codes. Apply then turns those values into a filled document, so it
// needs values from an earlier Take of the same object. Where no code can be had, a sample takes
// its place and a shortage is recorded, which Summary reports ahead of the counters. The print
// time is fixed at construction and shared by the whole run.
FieldNumbering::FieldNumbering(const FieldCounterStore& counters, const HonestCodeStore& codes, const PictureMarks& pictures,
    const ReprintDocs& docs)
    : counters_(counters)
    , codes_(codes)
    , pictures_(pictures)
    , marks_(pictures)
    , printTime_(PrintClock::Now())
    , jobId_("print-" + Orvane::Core::GuidText::NewCompact())
    , docs_(docs)
{
}

bool FieldNumbering::Needed(const Json& document) const { return marks_.Needed(document); }

bool FieldNumbering::HasMarks(const Json& document) const { return marks_.HasMarks(document, printTime_); }

std::vector<std::string> FieldNumbering::ImageMarks(std::string_view base64) const { return pictures_.Codes(base64); }

std::string FieldNumbering::ShortageText(std::int64_t needed, std::int64_t available)
{
    return "Нужно " + std::to_string(needed) + " кодов, есть " + std::to_string(available);
}

// Counters go first because the template for a document with a variable matrix is built from their
// values. The copy number is raised before it is recorded, so copies count from 1.
FieldNumbering::Values FieldNumbering::Take(const DocumentPtr& document)
{
    ++copies_;
    Values values;
    TakeCounters(*document, values);
    const LiteralTemplate copy = TemplateOf(document, values);
    if (TakeCodes(copy, values)) {
        copiesWithCodes_.push_back({copy.Document, values, static_cast<std::int32_t>(copies_)});
    }
    return values;
}

LiteralTemplate FieldNumbering::TemplateOf(const DocumentPtr& document, const Values& values)
{
    // The matrix content can differ from copy to copy here, so the template is built anew each
    // time; other documents get one template, cached under their pointer.
    if (LabelMarks::VariableMatrix(*document)) {
        return LiteralTemplate::Of(LabelMarks::FixPlainVariables(document, printTime_, values), marks_);
    }
    auto found = templates_.find(document);
    if (found == templates_.end()) {
        found = templates_.emplace(document, LiteralTemplate::Of(document, marks_)).first;
    }
    return found->second;
}

void FieldNumbering::TakeCounters(const Json& document, Values& values)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (!DocumentFields::IsCounter(variable)) {
            continue;
        }
        const std::string id = std::string(MarkPlacement::TextOf(variable, "id"));
        auto found = counterRuns_.find(id);
        if (found == counterRuns_.end()) {
            // The store is asked once per counter id. Later copies, also of other documents with
            // the same id, continue from this base.
            const std::int64_t base = counters_.Next(variable);
            found = counterRuns_.emplace(id, CounterRun {variable, base, 0}).first;
            counterOrder_.push_back(id);
        }
        CounterRun& run = found->second;
        // Run.Copies is the number of copies already numbered, so the first gets the offset 0 and
        // the third the offset 2.
        const std::int64_t number = DocumentFields::After(run.Variable, run.Base, run.Copies);
        // Checked before the count goes up, so a counter that fails here is not advanced.
        if (number > LargestCopyNumber) {
            throw InvalidDataError("Счётчик «" + std::string(MarkPlacement::TextOf(run.Variable, "name")) + "» превысит наибольший номер");
        }
        values[id] = number;
        ++run.Copies;
    }
}

bool FieldNumbering::TakeCodes(const LiteralTemplate& copy, Values& values)
{
    bool took = false;
    const Json& document = *copy.Document;
    for (const Json& variable : DocumentFields::List(document)) {
        if (!DocumentFields::IsHonestSign(variable)) {
            continue;
        }
        const std::string id = std::string(MarkPlacement::TextOf(variable, "id"));
        const auto fixed = copy.Fixed.find(id);
        const MarkPlacement::Elements matrices = MarkPlacement::VisibleMatrices(document, variable);
        // A variable that is neither shown in a visible matrix nor fixed by the template uses up
        // no code.
        if (matrices.empty() && fixed == copy.Fixed.end()) {
            continue;
        }
        const std::string gtin = DocumentFields::Gtin(variable);
        // Counts every code asked for, including those that end as samples; missing_ counts the
        // samples alone, and Summary subtracts one from the other.
        ++needed_[gtin];
        if (!organisation_) {
            organisation_ = codes_.Organisation();
        }
        auto [taken, first] = codesTaken_.try_emplace(id, CodesTaken {variable, {}});
        if (first) {
            codeOrder_.push_back(id);
        }
        std::vector<std::string>& list = taken->second.Codes;
        // The position is the list's size before this copy's entry is added: with two codes
        // already taken, the third copy gets 2.
        const auto position = static_cast<std::int64_t>(list.size());
        values[id] = position;
        took = true;
        const std::optional<std::string> code = fixed != copy.Fixed.end()
            ? LiteralCode(fixed->second)
            : NextFreeCode(copy.Document, gtin, MarkPlacement::FlagOf(variable, "remark"));
        const std::string token = DocumentFields::Token(MarkPlacement::TextOf(variable, "name"));
        if (!code) {
            ++missing_[gtin];
            Shortage shortage {id, gtin, std::nullopt, {}, token, position, MarkPlacement::FlagOf(variable, "remark"), {}};
            if (fixed != copy.Fixed.end()) {
                shortage.Fixed = fixed->second;
            }
            shortage.Matrices.assign(matrices.begin(), matrices.end());
            shortages_.push_back(std::move(shortage));
            // The sample fills the slot already handed out as the position. Without it, the
            // positions of later copies would point at the wrong codes.
            list.push_back(DocumentFields::HonestSample(gtin));
            continue;
        }
        MarkPlacement::CheckMatrices(matrices, *code, token);
        list.push_back(*code);
    }
    return took;
}

std::optional<std::string> FieldNumbering::LiteralCode(const std::string& code)
{
    // The literal is noted once, even if it is then refused below.
    if (std::find(literals_.begin(), literals_.end(), code) == literals_.end()) {
        literals_.push_back(code);
    }
    // A literal is marked as used only when the store accepts it. The same literal on a second
    // copy fails the insert and becomes a shortage.
    if (!codes_.CanUseLiteral(code) || !usedKeys_.insert(HonestCodeStore::StoredKey(code)).second) {
        return std::nullopt;
    }
    return code;
}

std::optional<std::string> FieldNumbering::NextFreeCode(const DocumentPtr& document, const std::string& gtin, bool remark)
{
    // Each document id, GTIN and remark flag has its own cursor, so ordinary and remark codes are
    // walked separately.
    const std::string key = std::string(MarkPlacement::TextOf(*document, "id")) + "/" + gtin + (remark ? "/remark" : "");
    const auto allowed = settings_.AllowedKeys ? settings_.AllowedKeys(*document, gtin) : std::nullopt;
    auto found = cursors_.find(key);
    if (found == cursors_.end()) {
        auto candidates = codes_.FreeCodes(gtin, remark);
        // The allowed keys narrow the list once, when the cursor is created; later calls with the
        // same key go on through that list.
        if (allowed && candidates) {
            auto restricted = std::make_shared<std::vector<std::string>>();
            std::copy_if(candidates->begin(), candidates->end(), std::back_inserter(*restricted),
                [&](const std::string& code) { return allowed->contains(HonestCodeStore::StoredKey(code)); });
            candidates = std::move(restricted);
        }
        found = cursors_.emplace(key, Cursor {std::move(candidates), 0}).first;
    }
    Cursor& cursor = found->second;
    while (cursor.Candidates && cursor.Next < cursor.Candidates->size()) {
        const std::string& candidate = (*cursor.Candidates)[cursor.Next++];
        const std::string codeKey = HonestCodeStore::StoredKey(candidate);
        // The used keys are shared by all cursors and by the literals, so a code listed under two
        // documents is given out once and skipped the second time.
        if (usedKeys_.insert(codeKey).second) {
            if (allowed) {
                allowedTaken_.push_back({document, gtin, codeKey});
            }
            return candidate;
        }
    }
    return std::nullopt;
}

FieldNumbering::DocumentPtr FieldNumbering::Apply(const DocumentPtr& document, const Values& values)
{
    const DocumentPtr copy = TemplateOf(document, values).Document;
    DocumentFields::CounterValues numbers;
    DocumentFields::MarkingCodes marks;
    for (const auto& [id, value] : values) {
        // An id with taken codes holds a position, any other id a counter number. A position
        // outside the list is left out.
        const auto taken = codesTaken_.find(id);
        if (taken == codesTaken_.end()) {
            numbers.emplace(id, value);
        } else if (value >= 0 && static_cast<std::size_t>(value) < taken->second.Codes.size()) {
            marks.emplace(id, taken->second.Codes[static_cast<std::size_t>(value)]);
        }
    }
    DocumentPtr filled = DocumentFields::FixCounters(copy, numbers);
    if (marks.empty()) {
        return filled;
    }
    filled = DocumentFields::FixHonest(filled, marks);
    std::shared_ptr<Json> withSample;
    for (Shortage& shortage : shortages_) {
        const auto value = values.find(shortage.VariableId);
        // The id and the position together pick out the shortages of this very copy, since
        // positions do not repeat within a variable.
        if (value != values.end() && value->second == shortage.Position) {
            // One document is made for all shortages of the copy and then returned, so the
            // pointers in SampleUses are the same object the caller receives.
            if (!withSample) {
                withSample = std::make_shared<Json>(*filled);
            }
            shortage.SampleUses.push_back(withSample);
        }
    }
    return withSample ? withSample : filled;
}

FieldNumbering::DocumentPtr FieldNumbering::Number(const DocumentPtr& document)
{
    // A document that needs no numbering comes back as the same pointer and does not count as a
    // copy.
    return Needed(*document) ? Apply(document, Take(document)) : document;
}

std::string FieldNumbering::Summary() const
{
    // Only the product of the first shortage is reported: 10 needed and 3 missing read as 10
    // needed, 7 available.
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
        text += "Счётчик «" + std::string(MarkPlacement::TextOf(run.Variable, "name")) + "»: " + DocumentFields::CounterText(run.Variable, run.Base);
        // The last number lies Copies - 1 steps after the base; a single copy shows one number and
        // no range.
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

// Codes come grouped by variable in the order first met, not copy by copy, and include the samples
// standing in for missing codes.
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

// True also when all the entries are samples, because a shortage adds to the list as well.
bool FieldNumbering::ExportsMarks() const { return !codesTaken_.empty(); }

}
