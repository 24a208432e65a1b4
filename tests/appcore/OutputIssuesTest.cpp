// The texts of the barcode check before an output: a finding named by its element, the errors of one
// label or of a sequence (position prefix, each text once, the walk ending at the first label with
// an error), and the warnings a print-queue run has already had confirmed left out.
#include "appcore/output/OutputIssues.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "core/json/Json.h"
#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Orvane::Core::Json;
using Tamsel::BarcodeIssue;
using Tamsel::OutputIssues;
using Texts = std::vector<std::string>;

// Turns hand-built findings into the texts shown to the user and compares them word for word; no
// barcode is checked here. A finding points to its element by id, and the label document supplies
// the name or kind put in front of the message. IssueText and Blocks are tested on single findings
// first, then Single on the findings of one label, then Sequence, which asks a callback for the
// findings of each position and gathers the texts over several labels. Tests that expect a kind's
// title keep a ScopedServices alive while the texts are made.
BarcodeIssue Finding(const std::string& element, const std::string& level, const std::string& message)
{
    return BarcodeIssue(BarcodeIssue::Fields {.ElementId = element, .Level = level, .Message = message});
}

// The entries are the lookup's edge cases: one that is no object and must be stepped over, an
// element without a name, one with an empty name, and a second element with the id "named", which
// shows that the first match wins.
Json IssuesLabel()
{
    return {{"elements", Json::array({
        "not an object",
        {{"id", "named"}, {"kind", "ean13"}, {"name", "Штрихкод товара"}},
        {{"id", "unnamed"}, {"kind", "qr"}},
        {{"id", "blank"}, {"kind", "qr"}, {"name", ""}},
        {{"id", "named"}, {"kind", "qr"}, {"name", "Второй с тем же id"}},
    })}};
}

TEST(OutputIssues, AFindingIsNamedByItsElementOrItsKindOrStandsAlone)
{
    // The kinds' titles come from the text catalogue.
    const Orvane::Core::ScopedServices services;
    const Json label = IssuesLabel();
    const std::string qr = Tamsel::BarcodePolicy::Title("qr");
    // An empty title would turn the expected texts into "«»: ..." and let them match without a
    // catalogue.
    ASSERT_FALSE(qr.empty());
    const std::vector<std::pair<std::string, std::string>> cases {
        {"named", "«Штрихкод товара»: Мал тихий край"},
        {"unnamed", "«" + qr + "»: Мал тихий край"},
        {"blank", "«" + qr + "»: Мал тихий край"},
        {"missing", "Мал тихий край"},
        {"", "Мал тихий край"},
    };
    for (const auto& [element, text] : cases) {
        EXPECT_EQ(OutputIssues::IssueText(label, Finding(element, "warning", "Мал тихий край")), text) << element;
    }
    // With "elements" a string instead of an array no element can be found, so the message stands
    // alone and nothing is thrown.
    EXPECT_EQ(OutputIssues::IssueText(Json {{"elements", "none"}}, Finding("named", "error", "Ошибка")), "Ошибка");
}

TEST(OutputIssues, OnlyTheExactLevelErrorBlocks)
{
    EXPECT_TRUE(OutputIssues::Blocks(Finding("a", "error", "m")));
    // Neither another letter case nor an unknown level blocks the output.
    for (const char* level : {"Error", "warning", "", "fatal"}) {
        EXPECT_FALSE(OutputIssues::Blocks(Finding("a", level, "m"))) << level;
    }
}

TEST(OutputIssues, OneLabelListsEveryFindingInOrderWithoutDedupeOrPrefix)
{
    const Json label = IssuesLabel();
    const OutputIssues::Texts texts = OutputIssues::Single(label,
        {Finding("missing", "warning", "Край"), Finding("named", "error", "Не читается"), Finding("missing", "warning", "Край")});
    EXPECT_EQ(texts.Errors, Texts {"«Штрихкод товара»: Не читается"});
    // The blocking finding appears among the warnings as well, so three findings give three
    // warnings and one error.
    EXPECT_EQ(texts.Warnings, (Texts {"Край", "«Штрихкод товара»: Не читается", "Край"}));
}

TEST(OutputIssues, ASequenceStopsAfterTheFirstLabelWithAnErrorAndPrefixesItsPosition)
{
    const auto label = std::make_shared<const Json>(IssuesLabel());
    const std::vector<Orvane::Core::DocumentFields::DocumentPtr> labels {label, label, label};
    std::vector<std::size_t> checked;
    const auto findings = [&](std::size_t position) {
        checked.push_back(position);
        std::vector<BarcodeIssue> found {Finding("missing", "warning", "Край")};
        // Position 1 has a warning only, position 2 a warning and an error, so the walk ends
        // there.
        if (position >= 2) {
            found.push_back(Finding("named", "error", "Не читается"));
        }
        return found;
    };
    const OutputIssues::Texts numbered = OutputIssues::Sequence(labels, findings, true);
    EXPECT_EQ(checked, (std::vector<std::size_t> {1, 2})) << "the third label is not checked";
    EXPECT_EQ(numbered.Errors, Texts {"Этикетка 2: «Штрихкод товара»: Не читается"});
    // Warnings carry no position, which lets equal ones merge, and unlike in Single the error is
    // not repeated among them.
    EXPECT_EQ(numbered.Warnings, Texts {"Край"}) << "one text for the same warning of two labels";

    checked.clear();
    EXPECT_EQ(OutputIssues::Sequence(labels, findings, false).Errors, Texts {"«Штрихкод товара»: Не читается"});
}

TEST(OutputIssues, TheSameWarningOfFiveLabelsIsListedOnceAndAcceptedOnesNotAtAll)
{
    const Orvane::Core::ScopedServices services;
    const auto label = std::make_shared<const Json>(IssuesLabel());
    const std::vector<Orvane::Core::DocumentFields::DocumentPtr> labels(5, label);
    const auto findings = [](std::size_t) {
        // A finding with an empty level is listed as a warning too. Ten findings over five labels
        // come down to two texts.
        return std::vector<BarcodeIssue> {Finding("unnamed", "warning", "Мал модуль"), Finding("missing", "", "Край")};
    };
    const std::string qr = "«" + Tamsel::BarcodePolicy::Title("qr") + "»: Мал модуль";
    EXPECT_EQ(OutputIssues::Sequence(labels, findings, true).Warnings, (Texts {qr, "Край"}));
    const OutputIssues::Accepted accepted {"Край"};
    EXPECT_EQ(OutputIssues::Sequence(labels, findings, true, &accepted).Warnings, Texts {qr});
}

}
