// Collecting the findings of one barcode element, with the code each rule gives.
#pragma once

#include "barcode/BarcodeIssue.h"
#include "barcode/BarcodeRuleKind.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Barcode::Quality {

// The machine code of a rule: its name with a lower-case first letter ("emptyValue"), and
// "BARCODE_UNSUPPORTED" for UnsupportedOPC.
std::string FindingCode(Tamsel::BarcodeRuleKind rule);

// Appends findings of one element to the call's list, in the order they are found.
class BarcodeFindings {
public:
    BarcodeFindings(std::vector<Tamsel::BarcodeIssue>& list, std::string elementId);

    void Error(Tamsel::BarcodeRuleKind rule, std::string message, std::optional<double> value = std::nullopt);
    void Warning(Tamsel::BarcodeRuleKind rule, std::string message, std::optional<double> value = std::nullopt);

    // Findings added for this element so far.
    std::size_t Count() const noexcept { return count_; }

private:
    void Add(const char* level, Tamsel::BarcodeRuleKind rule, std::string message, std::optional<double> value);

    std::vector<Tamsel::BarcodeIssue>& list_;
    std::string elementId_;
    std::size_t count_ = 0;
};

}
