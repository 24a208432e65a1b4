// The rules of the date and column dialogs, first failing rule first.
#include "datapanel/settings/FieldCandidates.h"

#include "appcore/fields/ColumnField.h"
#include "core/document/DocumentFields.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>
#include <charconv>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Makes the field that the inputs stand for and names the first rule it breaks. Date and Column
// both copy the given field, write the inputs into the copy whether valid or not, and only then go
// through one chain of rules, so a candidate carries at most one key with its message. The name
// comes first in both chains, through NameProblem.
std::optional<std::string> NameProblem(const std::string& name, const std::vector<std::string>& otherNames)
{
    if (!DocumentFields::ValidName(name)) {
        return FieldCandidates::NameMessage;
    }
    if (std::find(otherNames.begin(), otherNames.end(), name) != otherNames.end()) {
        return FieldCandidates::NameTakenMessage;
    }
    return std::nullopt;
}

bool ColumnAcceptable(const std::string& column)
{
    // CheckColumn refuses by throwing, which turns into false below; an empty column is refused
    // here without asking it.
    if (column.empty()) {
        return false;
    }
    try {
        ColumnField::CheckColumn(column);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}

std::optional<int> FieldCandidates::Amount(const std::string& typed, const std::string& unit)
{
    // from_chars would accept a leading minus, so digits are demanded first. all_of holds for an
    // empty string, hence the separate test.
    if (typed.empty() || !std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int amount = 0;
    const auto [end, failure] = std::from_chars(typed.data(), typed.data() + typed.size(), amount);
    // A number too large for int fails in from_chars, so "99999999999" is refused like one above
    // the unit's maximum. Leading zeros pass: "007" gives 7.
    if (failure != std::errc() || end != typed.data() + typed.size() || amount > DocumentFields::MaxOffsetIn(unit)) {
        return std::nullopt;
    }
    return amount;
}

std::string FieldCandidates::AmountMessage(const std::string& unit)
{
    return "Срок: целое число от 0 до " + std::to_string(DocumentFields::MaxOffsetIn(unit)) + ".";
}

FieldCandidate FieldCandidates::Date(const Json& field, const DateFieldInput& input, const std::vector<std::string>& otherNames)
{
    FieldCandidate candidate {field, std::nullopt, std::nullopt};
    candidate.Field["name"] = input.Name;
    candidate.Field["format"] = input.Format;
    const bool bestBefore = field.value("kind", "") == "bestBefore";
    // The other kinds get a 0, so the amount rule below cannot fail for them.
    const std::optional<int> amount = bestBefore ? Amount(input.Amount, input.Unit) : std::optional<int>(0);
    if (bestBefore) {
        candidate.Field["offsetAmount"] = amount.value_or(0);
        candidate.Field["offsetUnit"] = input.Unit;
    }
    if (const std::optional<std::string> problem = NameProblem(input.Name, otherNames)) {
        candidate.Key = "name";
        candidate.Message = problem;
    } else if (!amount) {
        candidate.Key = "amount";
        candidate.Message = AmountMessage(input.Unit);
    }
    return candidate;
}

FieldCandidate FieldCandidates::Column(const Json& field, const ColumnFieldInput& input, const std::vector<std::string>& otherNames)
{
    FieldCandidate candidate {field, std::nullopt, std::nullopt};
    // Trimmed before it is both stored and checked: " Цена " is saved as "Цена", and spaces alone
    // fail as an empty column.
    const std::string column(WhiteSpaceText::Trim(input.Column));
    candidate.Field["name"] = input.Name;
    candidate.Field["column"] = column;
    candidate.Field["sample"] = input.Sample;
    if (const std::optional<std::string> problem = NameProblem(input.Name, otherNames)) {
        candidate.Key = "name";
        candidate.Message = problem;
    } else if (!ColumnAcceptable(column)) {
        candidate.Key = "column";
        candidate.Message = ColumnMessage;
    } else if (Orvane::Core::Utf16::Length(input.Sample) > ColumnField::SampleLimit) {
        // Counted in UTF-16 units, so a character outside the basic plane counts as two; exactly
        // SampleLimit units still pass.
        candidate.Key = "sample";
        candidate.Message = SampleMessage;
    }
    return candidate;
}

}
