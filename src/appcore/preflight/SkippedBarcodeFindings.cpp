// Error findings for barcodes that the visible scene lacks.
#include "appcore/preflight/SkippedBarcodeFindings.h"

#include "barcode/quality/BarcodeFindings.h"
#include "localization/R.h"

#include <algorithm>

namespace Tamsel {

// Works on its own copy of the findings and adds an error for each skipped barcode whose element
// has none yet; findings of another level do not count. The check sees errors added earlier in the
// loop, so an element listed twice among the skipped still gets one.
std::vector<BarcodeIssue> WithSkippedBarcodes(std::vector<BarcodeIssue> findings,
    std::span<const Orvane::Rendering::SceneConstruction::SkippedBarcode> skipped)
{
    for (const auto& barcode : skipped) {
        const auto sameElement = [&](const BarcodeIssue& issue) { return issue.ElementId() == barcode.ElementId; };
        const bool hasError = std::any_of(findings.begin(), findings.end(),
            [&](const BarcodeIssue& issue) { return sameElement(issue) && issue.Level() == "error"; });
        if (hasError) {
            continue;
        }
        // The reverse search finds the element's last finding, and base() points just past it.
        // With findings for A, B, A, C and a skipped A, the new error goes in before C.
        const auto last = std::find_if(findings.rbegin(), findings.rend(), sameElement);
        const auto place = last == findings.rend() ? findings.end() : last.base();
        constexpr BarcodeRuleKind rule = BarcodeRuleKind::EncodingUnavailable;
        findings.insert(place,
            BarcodeIssue({.ElementId = barcode.ElementId,
                .Level = "error",
                .Code = Orvane::Barcode::Quality::FindingCode(rule),
                .Message = R::Error(barcode.Error),
                .Rule = rule}));
    }
    return findings;
}

}
