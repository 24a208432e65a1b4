// Short copies get the codes that reached the store later, from the shared pool or an import.
#include "appcore/numbering/FieldNumbering.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/services/TamselError.h"

#include <set>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Every text value at any depth that holds the sample gets the code in its place.
void ReplaceSample(Json& node, const std::string& sample, const std::string& code)
{
    if (node.is_string()) {
        std::string& text = node.get_ref<std::string&>();
        // The search resumes behind the inserted code; a code that itself contained the sample
        // would otherwise be matched again without end.
        for (auto at = text.find(sample); at != std::string::npos; at = text.find(sample, at + code.size())) {
            text.replace(at, sample.size(), code);
        }
    } else if (node.is_structured()) {
        for (Json& child : node) {
            ReplaceSample(child, sample, code);
        }
    }
}

}

void FieldNumbering::CoverFromPool(CodePool& pool, std::stop_token stop)
{
    if (shortages_.empty() || !pool.Pooled()) {
        return;
    }
    std::vector<CodePool::Need> needs;
    std::vector<std::string> literals;
    for (const Shortage& shortage : shortages_) {
        // A fixed code is one particular code, so it is requested by its text, once, however many
        // places lack it. The other places are counted per GTIN and remark flag: two plain places
        // and one remark place of a GTIN become needs of 2 and 1.
        if (shortage.Fixed) {
            if (std::find(literals.begin(), literals.end(), *shortage.Fixed) == literals.end()) {
                literals.push_back(*shortage.Fixed);
            }
            continue;
        }
        const auto need = std::find_if(needs.begin(), needs.end(),
            [&](const CodePool::Need& one) { return one.Gtin == shortage.Gtin && one.Remark == shortage.Remark; });
        if (need == needs.end()) {
            needs.push_back({shortage.Gtin, shortage.Remark, 1});
        } else {
            ++need->Count;
        }
    }
    const CodePool::JobResult result = pool.Prepare(needs, literals, jobId_, stop);
    // A partial answer or a refusal leaves all shortages as they were.
    if (result.Short.empty() && !result.Refused) {
        Refill();
    }
}

void FieldNumbering::Refill()
{
    // Checked for every place before one is filled. The sample depends on the GTIN alone and
    // FillShortage replaces it throughout a document, so with two short places of one GTIN in the
    // same copy the first code would overwrite both.
    for (const Shortage& shortage : shortages_) {
        for (const auto& document : shortage.SampleUses) {
            const bool twice = std::any_of(shortages_.begin(), shortages_.end(), [&](const Shortage& other) {
                return &other != &shortage && other.Gtin == shortage.Gtin
                    && std::find(other.SampleUses.begin(), other.SampleUses.end(), document) != other.SampleUses.end();
            });
            if (twice) {
                throw InvalidDataError(std::string(DataChangedMessage));
            }
        }
    }
    // The run's earlier candidate lists may lack the codes that have arrived since; this pass
    // reads its own into `lists`.
    cursors_.clear();
    std::map<std::string, Cursor, std::less<>> lists;
    std::vector<Shortage> still;
    for (Shortage& shortage : shortages_) {
        const std::optional<std::string> code = RefillCode(shortage, lists);
        if (code) {
            FillShortage(shortage, *code);
        } else {
            still.push_back(std::move(shortage));
        }
    }
    shortages_ = std::move(still);
}

std::optional<std::string> FieldNumbering::RefillCode(const Shortage& shortage, std::map<std::string, Cursor, std::less<>>& lists)
{
    if (shortage.Fixed) {
        // Filling a place puts its key in usedKeys_, so a second place with the same fixed code
        // stays short.
        if (codes_.CanUseLiteral(*shortage.Fixed) && !usedKeys_.contains(HonestCodeStore::StoredKey(*shortage.Fixed))) {
            return shortage.Fixed;
        }
        return std::nullopt;
    }
    const std::string key = shortage.Gtin + (shortage.Remark ? "/remark" : "");
    auto found = lists.find(key);
    if (found == lists.end()) {
        found = lists.emplace(key, Cursor {codes_.FreeCodes(shortage.Gtin, shortage.Remark), 0}).first;
    }
    Cursor& cursor = found->second;
    // Places with the same list share its cursor, which also moves past refused candidates: with
    // codes A, B, C and A already used, the first place gets B and the next starts at C.
    while (cursor.Candidates && cursor.Next < cursor.Candidates->size()) {
        const std::string& candidate = (*cursor.Candidates)[cursor.Next++];
        if (!usedKeys_.contains(HonestCodeStore::StoredKey(candidate))) {
            return candidate;
        }
    }
    return std::nullopt;
}

void FieldNumbering::FillShortage(const Shortage& shortage, const std::string& code)
{
    MarkPlacement::Elements matrices(shortage.Matrices.begin(), shortage.Matrices.end());
    // Comes before the changes below, so if the check throws, this place's code, samples and
    // missing count are still untouched.
    MarkPlacement::CheckMatrices(matrices, code, shortage.Token);
    usedKeys_.insert(HonestCodeStore::StoredKey(code));
    const std::string sample = DocumentFields::HonestSample(shortage.Gtin);
    codesTaken_.at(shortage.VariableId).Codes[static_cast<std::size_t>(shortage.Position)] = code;
    for (const auto& document : shortage.SampleUses) {
        ReplaceSample(*document, sample, code);
    }
    // Reserve tests missing_ for emptiness, so an entry left at zero would keep blocking the run.
    if (--missing_.at(shortage.Gtin) == 0) {
        missing_.erase(shortage.Gtin);
    }
}

}
