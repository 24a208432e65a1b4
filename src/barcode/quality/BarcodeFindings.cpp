// Findings of one barcode element.
#include "barcode/quality/BarcodeFindings.h"

#include <utility>

namespace Orvane::Barcode::Quality {

// Turns rule violations into issue records for one element. Error and Warning differ in the level
// text and share Add, which derives the code from the rule, so level, code and rule stay
// consistent. The records go into a list owned by the caller, which has to outlive the collector.
std::string FindingCode(Tamsel::BarcodeRuleKind rule)
{
    if (rule == Tamsel::BarcodeRuleKind::UnsupportedOPC) {
        return "BARCODE_UNSUPPORTED";
    }
    std::string code(Tamsel::BarcodeRuleKindName(rule));
    // Rule names are ASCII, so the invariant lower case of the first letter is plain.
    if (!code.empty() && code[0] >= 'A' && code[0] <= 'Z') {
        code[0] = static_cast<char>(code[0] - 'A' + 'a');
    }
    return code;
}

BarcodeFindings::BarcodeFindings(std::vector<Tamsel::BarcodeIssue>& list, std::string elementId)
    : list_(list)
    , elementId_(std::move(elementId))
{
}

void BarcodeFindings::Error(Tamsel::BarcodeRuleKind rule, std::string message, std::optional<double> value)
{
    Add("error", rule, std::move(message), value);
}

void BarcodeFindings::Warning(Tamsel::BarcodeRuleKind rule, std::string message, std::optional<double> value)
{
    Add("warning", rule, std::move(message), value);
}

void BarcodeFindings::Add(
    const char* level, Tamsel::BarcodeRuleKind rule, std::string message, std::optional<double> value)
{
    list_.emplace_back(Tamsel::BarcodeIssue::Fields{.ElementId = elementId_,
        .Level = level,
        .Code = FindingCode(rule),
        .Message = std::move(message),
        .Rule = rule,
        .PhysicalValue = value});
    // Counts this object's findings, not the list's size, since the list may already hold those of
    // earlier elements.
    ++count_;
}

}
