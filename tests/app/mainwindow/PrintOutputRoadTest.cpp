// The parts of the print road that need no printer: prepared labels (one template per source
// document, numbers in label order, what the first n labels took), the sheet arithmetic of a
// generated print, the delivery's entries, kept pages, medium checks and large-run question, the
// warnings' list, the preview resolution and the print window's title.
#include "support/EditorLabels.h"
#include "support/TempFolder.h"

#include "appcore/printing/PrintClock.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/GeneratedPrint.h"
#include "mainwindow/output/LabelDelivery.h"
#include "mainwindow/output/LabelPreviews.h"
#include "mainwindow/output/PreparedLabels.h"
#include "mainwindow/output/PrintWarnings.h"
#include "printwindow/PrintWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Tamsel::GeneratedPrint;
using Tamsel::LabelDelivery;
using Tamsel::PreparedLabels;

// Checks the print road piece by piece with plain calls: labels go in, and the numbers, page
// lists, questions or refusals that come out are compared with fixed values. Only the
// PreparedLabels tests touch the disk, through a numbering over a temporary profile. The others
// build their input in memory, often as a table of rows, so a new case is mostly one more row. No
// printer is ever asked to print.
constexpr const char* RoadCounterId = "5d1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f";

// Each call makes a new document, even with equal content. The tests rely on this, as labels are
// told apart by pointer and not by what they hold. The numbered kind shows its counter in four
// digits, so number 1 reads "№ 0001".
DocumentFields::DocumentPtr RoadLabel(bool numbered)
{
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 40, 10, numbered ? "№ {Номер}" : "Кефир")});
    if (numbered) {
        label["variables"] = Json::array({{{"id", RoadCounterId}, {"kind", "counter"}, {"name", "Номер"}, {"start", 1},
            {"step", 1}, {"digits", 4}}});
    }
    return std::make_shared<const Json>(std::move(label));
}

// Resolves the label's fields first, so the result is the text as it would be printed and not a
// placeholder.
std::string ShownText(const DocumentFields::DocumentPtr& label)
{
    return DocumentFields::Resolve(label, Tamsel::PrintClock::Now())->at("elements").at(0).at("text");
}

class PreparedLabelsTest : public testing::Test {
protected:
    // Each call gets its own numbering over the test's own profile, so the counter begins at its
    // start value of 1.
    std::shared_ptr<PreparedLabels> Prepare(const std::vector<DocumentFields::DocumentPtr>& labels) const
    {
        return PreparedLabels::Prepare(std::make_unique<Tamsel::OutputNumbering>(profile.Path()), labels,
            Tamsel::PrintClock::Now());
    }

    const TempFolder profile {Tamsel::Paths::At("runtime") + "/prepared-" + Orvane::Core::GuidText::NewCompact(), {}};
};

// The labels plain and other have the same content but are two objects, so three labels give two
// templates.
TEST_F(PreparedLabelsTest, CopiesOfOneDocumentShareATemplateAndALabelWithoutNumbersIsItsTemplate)
{
    const DocumentFields::DocumentPtr plain = RoadLabel(false);
    const DocumentFields::DocumentPtr other = RoadLabel(false);
    const auto prepared = Prepare({plain, plain, other});
    ASSERT_EQ(prepared->Count(), 3);
    EXPECT_EQ(prepared->TemplateAt(0).get(), prepared->TemplateAt(1).get());
    EXPECT_NE(prepared->TemplateAt(0).get(), prepared->TemplateAt(2).get());
    EXPECT_EQ(prepared->Ziver(2).get(), prepared->TemplateAt(2).get()) << "an empty slot gives the template itself";
    EXPECT_FALSE(prepared->Numbering().Any());
}

TEST_F(PreparedLabelsTest, NumbersGoToTheLabelsInOrderAndHandedCountsTheFirstLabels)
{
    const DocumentFields::DocumentPtr numbered = RoadLabel(true);
    const DocumentFields::DocumentPtr plain = RoadLabel(false);
    // The plain label at index 1 takes no number, so the label at index 2 gets 2 and not 3.
    const auto prepared = Prepare({numbered, plain, numbered, numbered});
    EXPECT_EQ(ShownText(prepared->Ziver(0)), "№ 0001");
    EXPECT_EQ(ShownText(prepared->Ziver(2)), "№ 0002");
    EXPECT_EQ(ShownText(prepared->Ziver(3)), "№ 0003");
    EXPECT_EQ(ShownText(prepared->Ziver(3)), "№ 0003") << "applied anew, the same each time";
    // Handed counts the numbers among the first labels, not the labels: the first two hold one
    // number because the second is plain. A count beyond the four labels, such as 99, stops at the
    // three numbers there are.
    const struct {
        std::int32_t count;
        std::int64_t handed;
    } rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {99, 3}};
    for (const auto& row : rows) {
        EXPECT_EQ(prepared->Handed(row.count, RoadCounterId), row.handed) << row.count;
    }
    // A counter that no label uses has handed out nothing.
    EXPECT_EQ(prepared->Handed(4, "another"), 0);
}

TEST(GeneratedPrintSheets, SheetsOfThreeAndTwoHoldLabelsZeroToTwoAndThreeToFour)
{
    // One start more than there are sheets: 0, 0 + 3, 3 + 2. Sheet i holds the labels from its
    // start up to, but not including, the next start, and the last value is the total.
    EXPECT_EQ(GeneratedPrint::SheetStarts({3, 2}), (std::vector<std::int32_t> {0, 3, 5}));
    // The cell is the place on its own sheet, so it begins at 0 again for label 3.
    EXPECT_EQ(GeneratedPrint::SheetCells({3, 2}), (std::vector<std::int32_t> {0, 1, 2, 0, 1}));
    GeneratedPrint::Run run {.PdfFile = std::nullopt};
    run.Sheet = Orvane::Print::PrintSheetOptions {.PerSheet = 4};
    run.PerSheet = std::vector<std::int32_t> {3, 2};
    EXPECT_FALSE(GeneratedPrint::OnSheets(run, 5)) << "neither a target nor a file";
    // The sheet options and the counts stay as they were, so the target alone turns the answer.
    run.Target = Tamsel::PrintTarget(Tamsel::PrintTarget::Fields {.Printer = Orvane::Print::PrinterDescription({})});
    EXPECT_TRUE(GeneratedPrint::OnSheets(run, 5));
    // The sheets hold 3 + 2 = 5 labels, which cannot place 6.
    EXPECT_FALSE(GeneratedPrint::OnSheets(run, 6)) << "counts that do not add up fall back to one label a page";
    run.Sheet.reset();
    EXPECT_FALSE(GeneratedPrint::OnSheets(run, 5));
}

// A request for 600 copies becomes 600 entries of one label each, in request order: indexes 0 to
// 599 are the first document and 600 to 1099 the second. A count of 0 adds none.
TEST(LabelDeliveryRun, RequestsBecomeEntriesAndPagesKeepOnlyTheirEntries)
{
    const DocumentFields::DocumentPtr first = RoadLabel(false);
    const DocumentFields::DocumentPtr second = RoadLabel(false);
    const std::vector<LabelDelivery::Request> entries
        = LabelDelivery::Entries({{.Document = first, .Count = 600}, {.Document = second, .Count = 500}, {.Document = first, .Count = 0}});
    ASSERT_EQ(entries.size(), 1100u);
    EXPECT_EQ(entries[599].Document, first);
    EXPECT_EQ(entries[600].Document, second);
    EXPECT_EQ(entries[1099].Count, 1);
    // With 4 entries the valid indexes are 0 to 3, so 5, 7 and -1 go. A page left without entries
    // goes too, and the order within a page stays.
    EXPECT_EQ(LabelDelivery::Kept({{0, 5}, {7}, {}, {2, -1, 3}}, 4), (LabelDelivery::PageList {{0}, {2, 3}}));
    // The noun follows the number: 1100 takes "этикеток", 1001 takes "этикетка". The flag chooses
    // the wording for a PDF, and the thousands are set apart by a no-break space.
    EXPECT_EQ(LabelDelivery::LargeRunQuestion(1100, false),
        "Будет напечатано 1\u00a0100 этикеток.\nЭто больше 1000. Проверьте количество. Продолжить?");
    EXPECT_EQ(LabelDelivery::LargeRunQuestion(1001, true),
        "В PDF будет 1\u00a0001 этикетка.\nЭто больше 1000. Проверьте количество. Продолжить?");
}

TEST(LabelDeliveryRun, EachTargetIsCheckedAgainstTheMedium)
{
    const auto printer = [](bool direct, bool office) {
        Tamsel::PrintTarget::Fields fields {.Printer = Orvane::Print::PrinterDescription({.Queue = "q", .DisplayName = "Xprinter"}),
            .Direct = direct};
        fields.Office = office;
        return Tamsel::PrintTarget(std::move(fields));
    };
    // A state as constructed stands for the roll; only the A4 state needs its medium set.
    Tamsel::PrintScreenState roll;
    Tamsel::PrintScreenState sheets;
    sheets.Medium = "a4";
    // An empty reason means that printing may go ahead. The two rows where printer and medium
    // disagree have a sheet template, so the mismatch alone must stop them. A label printer on the
    // roll passes without a template, as the roll needs none.
    const struct {
        const char* what;
        std::optional<Tamsel::PrintTarget> target;
        const Tamsel::PrintScreenState* state;
        bool sheetTemplate;
        std::optional<std::string> reason;
    } rows[] = {
        {"no target", std::nullopt, &roll, true, "Выберите принтер."},
        {"an office printer on the roll", printer(false, true), &roll, true,
            "Xprinter печатает на листах. Выберите «Лист A4» или принтер этикеток."},
        {"a label printer on A4", printer(true, false), &sheets, true,
            "Xprinter печатает на рулоне. Для листа A4 выберите листовой принтер."},
        {"A4 without a sheet template", printer(false, true), &sheets, false,
            "Нет ни одной раскладки листа. Добавьте её в «Шаблоны»."},
        {"a label printer on the roll", printer(true, false), &roll, false, std::nullopt},
        {"an office printer on A4 with a template", printer(false, true), &sheets, true, std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LabelDelivery::BlockFor(row.target, *row.state, row.sheetTemplate), row.reason) << row.what;
    }
}

// Of 12 texts the first 8 are written out and 12 - 8 = 4 are counted in the last line.
TEST(PrintWarningsList, EightTextsAreListedAndTheRestCounted)
{
    std::vector<std::string> texts;
    for (int n = 1; n <= 12; ++n) {
        texts.push_back("Текст " + std::to_string(n));
    }
    const std::string listed = Tamsel::PrintWarnings::Listed("Часть текста не напечатается. Продолжить печать?", texts);
    EXPECT_EQ(listed, "Часть текста не напечатается. Продолжить печать?\nТекст 1\nТекст 2\nТекст 3\nТекст 4\nТекст 5\n"
                      "Текст 6\nТекст 7\nТекст 8\nи ещё 4");
    // Exactly eight fit, so no line for the rest may appear.
    texts.resize(8);
    EXPECT_EQ(Tamsel::PrintWarnings::Listed("М", texts).find("и ещё"), std::string::npos);
}

// The resolution is 600 pixels over the width in inches, held between 72 and 600. A width of 100
// mm gives 600 × 25.4 / 100 = 152.4, so 152; 20 mm would give 762 and is cut to 600; 300 mm would
// give 50.8 and is raised to 72.
TEST(LabelPreviewDpi, AboutSixHundredPixelsAcrossWithinItsLimits)
{
    const struct {
        double widthMm;
        std::int32_t dpi;
    } rows[] = {{20, 600}, {25.4, 600}, {100, 152}, {211.67, 72}, {300, 72}};
    for (const auto& row : rows) {
        // The function takes points, so the millimetres are converted first.
        EXPECT_EQ(Tamsel::LabelPreviews::PreviewDpi(row.widthMm * 72 / 25.4), row.dpi) << row.widthMm;
    }
}

TEST(PrintWindowTitle, TheLabelsTitleAfterTheWord)
{
    EXPECT_EQ(Tamsel::PrintWindow::Title(Json {{"title", "Кефир"}}), "Печать — Кефир");
    // A title that is not a string counts as empty and does not throw.
    EXPECT_EQ(Tamsel::PrintWindow::Title(Json {{"title", 5}}), "Печать — ");
}

}
