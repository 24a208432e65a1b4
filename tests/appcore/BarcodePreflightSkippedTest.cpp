// Barcodes that the visible scene lacks always leave an error among the preflight's findings.
#include "appcore/preflight/SkippedBarcodeFindings.h"

#include "core/services/TamselError.h"
#include "localization/R.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Rendering::SceneConstruction;
using Tamsel::BarcodeIssue;
using Tamsel::BarcodeRuleKind;

// Code and message are the same for every finding made here, so the findings differ just by
// element, level and rule.
BarcodeIssue Finding(const std::string& id, const std::string& level, BarcodeRuleKind rule)
{
    return BarcodeIssue({.ElementId = id, .Level = level, .Code = "code", .Message = "text", .Rule = rule});
}

TEST(BarcodePreflightSkipped, ASkippedBarcodeWithoutAnErrorGetsOneAfterItsOwnFindings)
{
    const Tamsel::TamselError nonfit("BARCODE_NONFIT", "code128");
    // Three situations: "a" has only a warning, "b" already has an error of its own, and "c" has
    // no finding at all.
    const std::vector<SceneConstruction::SkippedBarcode> skipped = {
        {.ElementId = "a", .Kind = "code128", .Error = nonfit},
        {.ElementId = "b", .Kind = "ean13", .Error = Tamsel::TamselError("BARCODE_ENCODING", "ean13")},
        {.ElementId = "c", .Kind = "qr", .Error = nonfit},
    };
    // "d" has a finding but was not skipped, so it must pass through untouched.
    const std::vector<BarcodeIssue> findings = {
        Finding("a", "warning", BarcodeRuleKind::NumericOnly),
        Finding("b", "error", BarcodeRuleKind::BadChecksum),
        Finding("d", "warning", BarcodeRuleKind::ModuleSmall),
    };
    const std::vector<BarcodeIssue> result = Tamsel::WithSkippedBarcodes(findings, skipped);

    const auto added = [](const std::string& id, const Tamsel::TamselError& error) {
        return BarcodeIssue({.ElementId = id,
            .Level = "error",
            .Code = "encodingUnavailable",
            .Message = Tamsel::R::Error(error),
            .Rule = BarcodeRuleKind::EncodingUnavailable});
    };
    // The new error for "a" follows its warning, in front of the findings of "b". Nothing is added
    // for "b", whose existing error is enough. "c" has no finding to follow, so its error goes to
    // the end.
    const std::vector<BarcodeIssue> expected = {
        findings[0], added("a", nonfit), findings[1], findings[2], added("c", nonfit)};
    EXPECT_EQ(result, expected);
    EXPECT_EQ(result[1].Message(), Tamsel::R::Get("error.BARCODE_NONFIT"));
    // With nothing skipped the findings come back unchanged, in number and in order.
    EXPECT_EQ(Tamsel::WithSkippedBarcodes(findings, {}), findings);
}

}
