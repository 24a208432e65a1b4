// The print window's rules on its state record, without a window: the target and job it opens
// with, adoption, the choices of printer, preset and pages, the printer check, the pager and
// preview keys, the media warning and what it hands on after a print.
#include "appcore/printwindow/PrintWindowView.h"

#include "appcore/printwindow/PrintPresets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Print::PrinterDescription;
using Tamsel::PrintTarget;
using Tamsel::PrintWindowInput;
using Tamsel::PrintWindowJob;
using Tamsel::PrintWindowOpening;
using Tamsel::PrintWindowState;
namespace Rules = Tamsel::PrintWindowRules;

// saved holds the speed first and the density second. Without it the target has no profile of its
// own, and its quality has to come from the model.
PrintTarget DirectPrinter(const std::string& queue, const std::string& name, std::optional<std::pair<int, int>> saved = {})
{
    PrintTarget::Fields fields {.Printer = PrinterDescription({.Queue = queue, .DisplayName = name})};
    fields.Direct = true;
    if (saved) {
        fields.Saved = Orvane::Print::ZiverPrinterProfile(
            {.Id = queue, .ZiverWidthMm = 58, .ZiverHeightMm = 40, .Density = saved->second, .SpeedIps = saved->first});
    }
    return PrintTarget(fields);
}

// Direct stays unset, so such a target has no speed or density of its own to offer.
PrintTarget SystemPrinter(const std::string& queue, const std::string& name, bool office = false, bool isDefault = false)
{
    PrintTarget::Fields fields {.Printer = PrinterDescription({.Queue = queue, .DisplayName = name, .IsDefault = isDefault})};
    fields.Office = office;
    return PrintTarget(fields);
}

// A 58 × 40 label printer of a known model (its profile: speed 6 of at most 6, density 8), one with
// its own saved profile (speed 3, density 12), an office printer that is the system default, and a
// PDF printer.
const PrintTarget XprinterTarget = DirectPrinter("xp", "XprinterTarget XP-420B");
// Speed 3 and density 12, unlike both the model's 6 and 8 and the fallback 1 and 8, so a test can
// tell where a quality came from.
const PrintTarget Label58Target = DirectPrinter("label58", "Этикетки 58", std::pair(3, 12));
// It is both an office printer and the system default, which makes it the choice when nothing
// better is found.
const PrintTarget OfficeTarget = SystemPrinter("office", "HP LaserJet Professional P1102", true, true);
const PrintTarget PdfTarget = SystemPrinter("pdf", "PDF");

// Five rows by default, so the ranges in the tests below end at position 5.
PrintWindowInput WindowInput(std::vector<std::int32_t> rows = {0, 1, 2, 3, 4}, std::set<std::int32_t> selected = {})
{
    PrintWindowInput input;
    input.Doc = Json::parse(R"({"title":"Молоко","ziver":{"widthMM":58,"heightMM":40}})");
    input.ZiverRows = std::move(rows);
    input.SelectedRows = std::move(selected);
    // Row numbers go into the names, so a caption shows which row it was made from; row 1 has an
    // empty name.
    input.RowName = [](std::int32_t row) { return row == 1 ? std::string() : "Товар " + std::to_string(row); };
    return input;
}

// Starts from a state where nothing blocks printing: a roll, and a sheet layout that exists. A
// test that wants a refusal changes one of them.
PrintWindowOpening WindowOpening(std::vector<PrintTarget> targets, const char* root = R"({"version":1,"presets":{}})")
{
    PrintWindowOpening opening;
    opening.targets = std::move(targets);
    opening.presetsRoot = Json::parse(root);
    opening.openingMedium = "roll";
    opening.sheetTemplateExists = true;
    return opening;
}

TEST(PrintWindowOpen, TheFirstFoundTargetWins)
{
    const std::vector<PrintTarget> all {XprinterTarget, Label58Target, OfficeTarget, PdfTarget};
    struct Row {
        const char* what;
        const char* preferred;
        std::optional<PrintTarget> remembered;
        const char* last;
        bool sheetMode;
        std::vector<PrintTarget> targets;
        std::string chosen;
    };
    // Each row takes away the source that won before it, so the next one in order shows. Sheet
    // mode skips the document's printer, which is why the second row lands on the remembered one.
    const Row rows[] = {
        {"the document's printer", "pdf", XprinterTarget, "label58", false, all, "pdf"},
        {"not in sheet mode", "pdf", XprinterTarget, "label58", true, all, "xp"},
        {"not installed: the remembered one", "gone", Label58Target, "pdf", false, all, "label58"},
        {"then the last job's printer", "gone", std::nullopt, "pdf", false, all, "pdf"},
        {"then the system default", "gone", std::nullopt, "gone", false, all, "office"},
        {"then the first", "gone", std::nullopt, "gone", false, {PdfTarget, XprinterTarget}, "pdf"},
        {"no printers", "gone", std::nullopt, "gone", false, {}, ""},
    };
    for (const Row& row : rows) {
        PrintWindowInput input = WindowInput();
        input.Doc["preferredPrinter"] = row.preferred;
        PrintWindowOpening opening = WindowOpening(row.targets);
        opening.sheetMode = row.sheetMode;
        opening.remembered = row.remembered;
        opening.presetsRoot["last"] = Json {{"printer", row.last}};
        const PrintWindowState state = Rules::Open(input, std::move(opening));
        EXPECT_EQ(state.target ? state.target->Queue() : "", row.chosen) << row.what;
        EXPECT_EQ(state.job.printer, row.chosen) << row.what;
        // The box is ticked only when the remembered printer is the one chosen. In the first row
        // one is remembered, but the document's printer wins, so it stays off.
        EXPECT_EQ(state.remember, row.remembered && row.remembered->Queue() == row.chosen) << row.what;
    }
}

TEST(PrintWindowOpen, TheLastJobWithoutLayoutOrTheTargetsDefaults)
{
    // Each value here tests one repair: four per sheet is a layout, 99 and 7 lie beyond the five
    // positions, speed 0 and density 40 are not usable, and the input has no selected rows.
    const char* withLast = R"({"presets":{},"last":{"printer":"label58","copies":3,"perSheet":4,"to":99,)"
                           R"("from":7,"speed":0,"density":40,"pages":"selected"}})";
    const PrintWindowState last = Rules::Open(WindowInput(), WindowOpening({Label58Target}, withLast));
    EXPECT_EQ(last.job.copies, 3);
    EXPECT_EQ(last.job.perSheet, 1);
    // Adopted: the range within the 5 positions, the saved profile's quality, no selection to print.
    EXPECT_EQ(last.job.to, 5);
    // The upper end is lowered first, from 99 to 5. from is then compared with that new end, so 7
    // becomes 5 as well.
    EXPECT_EQ(last.job.from, 5);
    EXPECT_EQ(last.job.speed, 3);
    EXPECT_EQ(last.job.density, 12);
    EXPECT_EQ(last.job.pages, "all");
    EXPECT_EQ(last.presetKey, "last");

    // The same last job is in the root, but sheet mode does not open with it: copies is 1, not 3,
    // and the quality is the model's own.
    PrintWindowOpening sheets = WindowOpening({XprinterTarget}, withLast);
    sheets.sheetMode = true;
    const PrintWindowState defaults = Rules::Open(WindowInput(), std::move(sheets));
    EXPECT_EQ(defaults.job.copies, 1);
    EXPECT_EQ(defaults.job.to, 5);
    EXPECT_EQ(defaults.job.speed, 6);
    EXPECT_EQ(defaults.job.density, 8);

    // With no target at all the quality falls back to speed 1 and density 8, and each text still
    // has something to say.
    const PrintWindowState none = Rules::Open(WindowInput(), WindowOpening({}));
    EXPECT_EQ(none.job.speed, 1);
    EXPECT_EQ(none.job.density, 8);
    EXPECT_EQ(Rules::PrinterProblem(none), "Выберите принтер.");
    EXPECT_EQ(Rules::Dot(none), Rules::PrinterDot::None);
    EXPECT_EQ(Rules::RunPrinter(none), "принтер не выбран");
}

TEST(PrintWindowAdopt, FitsTheJobToTheTargetAndTheRun)
{
    struct Row {
        const char* what;
        const PrintTarget* target;
        const char* job;
        std::set<std::int32_t> selected;
        const char* expected;
    };
    // Speed and density are judged apart: at speed 7 the first printer drops to 6, while its
    // density 3 is kept. Without a profile there is no upper limit, so 40 stays, but -1 becomes 1.
    // A range of 0 to 0 means all positions and becomes 1 to 5.
    const Row rows[] = {
        {"to above the positions is lowered", &PdfTarget, R"({"from":2,"to":9})", {}, R"({"from":2,"to":5})"},
        {"from above to is lowered to it", &PdfTarget, R"({"from":4,"to":3})", {}, R"({"from":3,"to":3})"},
        {"no range: every position", &PdfTarget, R"({"from":0,"to":0})", {}, R"({"from":1,"to":5})"},
        {"too fast for the model", &XprinterTarget, R"({"speed":7,"density":3})", {}, R"({"speed":6,"density":3})"},
        {"as fast as the model allows", &XprinterTarget, R"({"speed":6})", {}, R"({"speed":6})"},
        {"unset quality from the saved profile", &Label58Target, R"({"speed":0,"density":16})", {}, R"({"speed":3,"density":12})"},
        {"no profile: 1 and 8", &PdfTarget, R"({"speed":-1,"density":-1})", {}, R"({"speed":1,"density":8})"},
        {"no profile keeps a set speed", &PdfTarget, R"({"speed":40})", {}, R"({"speed":40})"},
        {"selected without a selection", &PdfTarget, R"({"pages":"selected"})", {}, R"({"pages":"all"})"},
        {"selected with one", &PdfTarget, R"({"pages":"selected"})", {2}, R"({"pages":"selected"})"},
        {"the target's queue", &Label58Target, R"({"printer":"other"})", {}, R"({"printer":"label58"})"},
        {"no target, no queue", nullptr, R"({"printer":"other"})", {}, R"({"printer":""})"},
    };
    for (const Row& row : rows) {
        const PrintWindowInput input = WindowInput({0, 1, 2, 3, 4}, row.selected);
        // Opened without printers, so whatever target the state has afterwards came from Adopt.
        PrintWindowState state = Rules::Open(input, WindowOpening({}));
        Rules::Adopt(state, input, PrintWindowJob::Read(Json::parse(row.job)),
            row.target ? std::optional<PrintTarget>(*row.target) : std::nullopt);
        const Json adopted = state.job.ToJson();
        const Json expected = Json::parse(row.expected);
        // Only the fields named in the row are compared, so the others may take any value.
        for (const auto& [field, value] : expected.items()) {
            EXPECT_EQ(adopted[field], value) << row.what << ": " << field;
        }
    }
}

TEST(PrintWindowChoices, AnOfficePrinterSwitchesToSheetsAndBack)
{
    PrintWindowInput input = WindowInput();
    input.Doc["preferredPrinter"] = "xp";
    PrintWindowState state = Rules::Open(input, WindowOpening({XprinterTarget, OfficeTarget}));
    // Five labels at four to a page make two pages, the second with a single label.
    state.job.perSheet = 4;
    Rules::Replan(state, input);
    EXPECT_EQ(state.pages.size(), 2U);
    EXPECT_TRUE(Rules::LayoutEnabled(state));
    EXPECT_FALSE(Rules::FitEnabled(state));
    EXPECT_EQ(Rules::QualitySummary(state), "скорость 6 · плотность 8");

    // Choosing an office printer moves the medium from roll to A4, and with that the page layout
    // and the quality no longer apply.
    Rules::ChoosePrinter(state, input, "office");
    EXPECT_EQ(state.medium, "a4");
    EXPECT_FALSE(Rules::LayoutEnabled(state));
    EXPECT_FALSE(Rules::FitEnabled(state));
    // The same labels in the same order on other pages: nothing to prepare again.
    EXPECT_FALSE(Rules::Replan(state, input));
    // On A4 the four per page are ignored and each label is a page of its own. The setting itself
    // stays in the job, since returning to the roll gives two pages again.
    EXPECT_EQ(state.pages.size(), 5U);
    EXPECT_EQ(Rules::QualitySummary(state), "");
    EXPECT_EQ(Rules::RememberText(state), "Запомнить этот принтер для этикеток 58 × 40 на листе A4");
    EXPECT_EQ(Rules::PrinterProblem(state), std::nullopt);
    // The printer itself still fits; taking away the layout is enough to raise a problem.
    state.sheetTemplateExists = false;
    EXPECT_EQ(Rules::PrinterProblem(state), "Нет ни одной раскладки листа. Добавьте её в «Шаблоны».");

    Rules::ChoosePrinter(state, input, "xp");
    EXPECT_EQ(state.medium, "roll");
    Rules::Replan(state, input);
    EXPECT_EQ(state.pages.size(), 2U);

    // In sheet mode the medium stays whatever the printer.
    PrintWindowOpening sheets = WindowOpening({XprinterTarget, OfficeTarget});
    // The sheet medium is fixed here, so a roll printer is accepted as the choice but reported as
    // a problem, where the normal mode would change the medium to suit it.
    sheets.sheetMode = true;
    sheets.openingMedium = "a4";
    PrintWindowState sheetState = Rules::Open(input, std::move(sheets));
    Rules::ChoosePrinter(sheetState, input, "xp");
    EXPECT_EQ(sheetState.medium, "a4");
    EXPECT_EQ(Rules::PrinterProblem(sheetState),
        "XprinterTarget XP-420B печатает на рулоне. Для листа A4 выберите листовой принтер.");
}

TEST(PrintWindowChoices, AnotherPrinterTakesItsOwnQualityAndNeedsANewCheck)
{
    const PrintWindowInput input = WindowInput();
    PrintWindowOpening opening = WindowOpening({XprinterTarget, Label58Target});
    opening.remembered = Label58Target;
    PrintWindowState state = Rules::Open(input, std::move(opening));
    ASSERT_EQ(state.target->Queue(), "label58");
    EXPECT_TRUE(state.remember);
    // Both are changed by hand so that the switch below can be seen to discard them.
    state.job.speed = 2;
    state.saveQuality = true;
    // The queue names the printer that was asked, and nullopt means that it had no complaint. True
    // tells that the answer was about the current printer and was taken.
    EXPECT_TRUE(Rules::CheckAnswered(state, "label58", std::nullopt));
    EXPECT_EQ(Rules::Dot(state), Rules::PrinterDot::Ready);

    Rules::ChoosePrinter(state, input, "xp");
    EXPECT_EQ(state.job.speed, 6);
    EXPECT_EQ(state.job.density, 8);
    // The ticks belonged to the printer that was left, so neither is carried over to the new one.
    EXPECT_FALSE(state.remember);
    EXPECT_FALSE(state.saveQuality);
    EXPECT_EQ(Rules::Dot(state), Rules::PrinterDot::Checking);
    EXPECT_EQ(Rules::DotTooltip(Rules::Dot(state)), "Проверка принтера");

    // The answer about the printer chosen before is dropped.
    EXPECT_FALSE(Rules::CheckAnswered(state, "label58", "занят"));
    EXPECT_EQ(Rules::Dot(state), Rules::PrinterDot::Checking);
    // The reason given with the answer does not reach the user: the problem text below is a fixed
    // one.
    EXPECT_TRUE(Rules::CheckAnswered(state, "xp", "Принтер не найден"));
    EXPECT_EQ(Rules::Dot(state), Rules::PrinterDot::NotAnswering);
    EXPECT_EQ(Rules::PrinterProblem(state), "Принтер не отвечает. Проверьте, что он включён и подключён.");
    // A plan with one label rules out an empty run, so printing is held back by the printer alone.
    state.flatPlan = std::vector<std::int32_t> {0};
    EXPECT_FALSE(Rules::CanPrint(state));

    // A queue that is not among the targets clears the choice and does not keep the old printer.
    Rules::ChoosePrinter(state, input, "missing");
    EXPECT_FALSE(state.target);
    EXPECT_EQ(Rules::PrinterProblem(state), "Выберите принтер.");
}

TEST(PrintWindowChoices, PresetsBringTheirPrinterOrKeepTheCurrentOne)
{
    const PrintWindowInput input = WindowInput();
    const char* root = R"({"presets":{"Офис":{"printer":"office","copies":2,"perSheet":4},)"
                       R"("Чужой":{"printer":"gone","copies":7}},"last":{"printer":"label58","copies":5,"perSheet":2}})";
    // No printer is preferred or remembered, so the last job's printer is the one it opens with.
    PrintWindowState state = Rules::Open(input, WindowOpening({XprinterTarget, Label58Target, OfficeTarget}, root));
    ASSERT_EQ(state.target->Queue(), "label58");

    EXPECT_TRUE(Rules::ChoosePreset(state, input, "preset:Офис"));
    EXPECT_EQ(state.target->Queue(), "office");
    // A named preset keeps its layout, here four per page. The last job chosen further down loses
    // its two per page and comes back with one.
    EXPECT_EQ(state.job.perSheet, 4);
    EXPECT_EQ(state.presetKey, "preset:Офис");
    EXPECT_EQ(Rules::LayoutSummary(state.job), "4 страницы на листе");

    // The preset's printer is not installed, so the current one stays and the rest of the preset
    // is still applied.
    EXPECT_TRUE(Rules::ChoosePreset(state, input, "preset:Чужой"));
    EXPECT_EQ(state.target->Queue(), "office");
    EXPECT_EQ(state.job.copies, 7);

    EXPECT_TRUE(Rules::ChoosePreset(state, input, "last"));
    EXPECT_EQ(state.target->Queue(), "label58");
    EXPECT_EQ(state.job.copies, 5);
    EXPECT_EQ(state.job.perSheet, 1);

    // The defaults keep the printer in use and take the quality from its saved profile.
    EXPECT_TRUE(Rules::ChoosePreset(state, input, "default"));
    EXPECT_EQ(state.target->Queue(), "label58");
    EXPECT_EQ(state.job.copies, 1);
    EXPECT_EQ(state.job.speed, 3);

    // An unknown name and a key that is not a preset are both refused, and the state keeps the key
    // chosen before.
    EXPECT_FALSE(Rules::ChoosePreset(state, input, "preset:Нет такого"));
    EXPECT_FALSE(Rules::ChoosePreset(state, input, "save"));
    EXPECT_EQ(state.presetKey, "default");
}

TEST(PrintWindowChoices, SelectedPagesNeedSelectedRows)
{
    PrintWindowInput input = WindowInput();
    PrintWindowState state = Rules::Open(input, WindowOpening({PdfTarget}));
    // A position other than 0, so that a refused choice, which keeps it, can be told from an
    // accepted one, which goes back to the first label.
    state.previewIndex = 3;
    EXPECT_FALSE(Rules::ChoosePages(state, input, "selected"));
    EXPECT_EQ(state.job.pages, "all");
    EXPECT_EQ(state.previewIndex, 3);
    EXPECT_TRUE(Rules::ChoosePages(state, input, "range"));
    EXPECT_EQ(state.previewIndex, 0);

    input.SelectedRows = {1};
    EXPECT_TRUE(Rules::ChoosePages(state, input, "selected"));
    input.Express = true;
    EXPECT_FALSE(Rules::ChoosePages(state, input, "all") && Rules::ChoosePages(state, input, "selected"));
}

TEST(PrintWindowView, ThePagerNamesTheLabelItsProductAndThePictureItShows)
{
    // Four positions but three products, because row 7 comes twice.
    PrintWindowInput input = WindowInput({7, 7, 3, 9});
    std::vector<std::vector<std::int32_t>> arranged;
    input.Arrange = [&arranged](const std::vector<std::int32_t>& positions) { arranged.push_back(positions); };
    PrintWindowState state = Rules::Open(input, WindowOpening({PdfTarget}));
    state.job.copies = 2;
    // True means that the labels or their order changed. The second call finds the same plan,
    // returns false and does not call Arrange again.
    EXPECT_TRUE(Rules::Replan(state, input));
    EXPECT_FALSE(Rules::Replan(state, input));
    ASSERT_EQ(arranged.size(), 1U);
    // The plan holds positions in the row list, not row numbers. The copies are collated: the
    // whole run of four is followed by the same run again.
    EXPECT_EQ(arranged[0], (std::vector<std::int32_t> {0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(Rules::RunSummary(state), "Тираж: 8 этикеток");

    // Index 6 is the seventh label. The plan has position 2 there, which is row 3, the second of
    // the three different products 7, 3 and 9.
    state.previewIndex = 6;
    auto view = Rules::Preview(state, input);
    EXPECT_EQ(view.title, "Этикетка 7 из 8");
    EXPECT_EQ(view.caption, "Товар 2 из 3 · Товар 3");
    // The key carries the row and the index in the run. Without a scene the preview shows a single
    // label, so there is no page number.
    EXPECT_EQ(view.key, "ziver|3|6");
    EXPECT_TRUE(view.previousEnabled && view.nextEnabled);
    EXPECT_FALSE(view.page);

    state.previewIndex = 1;
    // Position 1 is row 7 again, so the product is still the first, although the label is the
    // second.
    EXPECT_EQ(Rules::Preview(state, input).caption, "Товар 1 из 3 · Товар 7");

    // With scenes, the whole page that holds the label.
    input.Scene = [](std::int32_t, std::int32_t) { return std::unique_ptr<Tamsel::Scene>(); };
    // At two per page, index 5 falls on page 5 / 2 = 2, counted from 0. That page starts at label
    // 2 × 2 = 4 and holds positions 0 and 1 of the second copy, both of them row 7.
    state.job.perSheet = 2;
    state.previewIndex = 5;
    Rules::Replan(state, input);
    view = Rules::Preview(state, input);
    ASSERT_TRUE(view.page);
    EXPECT_EQ(*view.page, 2);
    EXPECT_EQ(view.firstNumber, 4);
    EXPECT_EQ(view.key->rfind("sheet|4|7,7|PerSheet=2,", 0), 0U) << *view.key;
    // The border is part of the key, so a picture drawn with the old setting is not taken for the
    // new one.
    state.job.border = 1;
    EXPECT_NE(Rules::Preview(state, input).key, view.key);

    // Replan pulls an index beyond the run back to the last label, here 7 of 0 to 7.
    state.previewIndex = 99;
    Rules::Replan(state, input);
    EXPECT_EQ(state.previewIndex, 7);
    EXPECT_FALSE(Rules::Preview(state, input).nextEnabled);

    state.job.pages = "range";
    // Set directly, past Adopt, which would have lowered from to 2. The range from 3 to 2 holds
    // nothing, so the plan becomes empty.
    state.job.from = 3;
    state.job.to = 2;
    EXPECT_TRUE(Rules::Replan(state, input));
    view = Rules::Preview(state, input);
    EXPECT_EQ(view.title, "Нечего печатать");
    EXPECT_EQ(view.caption, "");
    EXPECT_FALSE(view.key);
    EXPECT_FALSE(view.previousEnabled || view.nextEnabled);
    EXPECT_FALSE(Rules::CanPrint(state));
}

TEST(PrintWindowView, ARefusedRunShowsItsRefusalAndTheSheetModeCountsSheets)
{
    // All positions point to the same row, since it is the length of the run that gets it refused.
    PrintWindowInput input = WindowInput(std::vector<std::int32_t>(1'000'001, 0));
    PrintWindowOpening opening = WindowOpening({PdfTarget});
    opening.sheetMode = true;
    PrintWindowState state = Rules::Open(input, std::move(opening));
    Rules::Replan(state, input);
    // The refusal takes the place of the title, and the run counts as zero sheets.
    EXPECT_EQ(Rules::Preview(state, input).title, Orvane::Print::PrintPageLayout::TooMany(1'000'001));
    EXPECT_EQ(Rules::RunSummary(state), "Тираж: 0 листов");

    // A refusal does not stick: a shorter list and a new plan bring back the normal title, with
    // sheets counted in place of labels and no caption.
    input.ZiverRows = {0, 1};
    Rules::Replan(state, input);
    EXPECT_EQ(Rules::Preview(state, input).title, "Лист 1 из 2");
    EXPECT_EQ(Rules::Preview(state, input).caption, "");
    EXPECT_EQ(Rules::RunSummary(state), "Тираж: 2 листа");
}

TEST(PrintWindowView, ALabelLargerThanTheMediaWarnsOnlyOnePerPage)
{
    const PrintWindowInput input = WindowInput();
    PrintWindowState state = Rules::Open(input, WindowOpening({PdfTarget}));
    struct Row {
        const char* media;
        std::int32_t perSheet;
        const char* medium;
        bool warns;
    };
    // A small overhang is tolerated: the 58 mm label passes on 57.6 mm, 0.4 over, but not on 57.4
    // mm, 0.6 over. More than one label per page or the A4 medium turns the warning off even for a
    // size that is too small.
    const Row rows[] = {
        {"58x30", 1, "roll", true},
        {"58x30", 2, "roll", false},
        {"58x30", 1, "a4", false},
        {"57.6x40", 1, "roll", false},
        {"57.4x40", 1, "roll", true},
        {"ziver", 1, "roll", false},
        {"100x150", 1, "roll", false},
    };
    for (const Row& row : rows) {
        state.job.media = row.media;
        state.job.perSheet = row.perSheet;
        state.medium = row.medium;
        EXPECT_EQ(Rules::MediaWarningHolds(state, input), row.warns) << row.media << " " << row.perSheet;
    }
    // Set again because the loop ended on a size that is large enough.
    state.job.media = "58x30";
    EXPECT_EQ(Rules::MediaWarning(state, input), "⚠ Этикетка 58 × 40 мм больше носителя 58 × 30 мм.");
}

TEST(PrintWindowAfterPrint, TheJobTargetTheMemoryAndTheSavedQuality)
{
    const PrintWindowInput input = WindowInput();
    PrintWindowState state = Rules::Open(input, WindowOpening({Label58Target, PdfTarget}));
    // Both values differ from the profile's 3 and 12, so the checks show that the window's
    // settings go out with the job.
    state.job.speed = 5;
    state.job.density = 10;
    const auto target = Rules::JobTarget(state, "auto");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Turn(), "auto");
    EXPECT_EQ(target->JobQuality(), (PrintTarget::JobQualityOverride {5, 10}));

    // Changed values are not offered for saving until the user ticks the box.
    EXPECT_FALSE(Rules::QualityToSave(state));
    state.saveQuality = true;
    ASSERT_TRUE(Rules::QualityToSave(state));
    // The profile to save takes the new speed and density but keeps its own id, so it stands for
    // the same printer.
    EXPECT_EQ(Rules::QualityToSave(state)->SpeedIps(), 5);
    EXPECT_EQ(Rules::QualityToSave(state)->Density(), 10);
    EXPECT_EQ(Rules::QualityToSave(state)->Id(), "label58");

    // With the box off there is nothing to disagree with. Once it is on, the queue remembered
    // elsewhere is compared with the current one.
    EXPECT_FALSE(Rules::RememberDisagrees(state, std::nullopt));
    state.remember = true;
    EXPECT_TRUE(Rules::RememberDisagrees(state, "pdf"));
    EXPECT_FALSE(Rules::RememberDisagrees(state, "label58"));

    Rules::ChoosePrinter(state, input, "pdf");
    // This printer is not direct, so the job carries no quality of its own, while the turn is
    // passed on as before.
    EXPECT_FALSE(Rules::JobTarget(state, "yes")->JobQuality());
    EXPECT_EQ(Rules::JobTarget(state, "yes")->Turn(), "yes");
    // Ticked again because choosing a printer clears it; even so there is no quality to save for
    // this kind of printer.
    state.saveQuality = true;
    EXPECT_FALSE(Rules::QualityToSave(state));
}

TEST(PrintWindowTexts, CountedWords)
{
    EXPECT_EQ(Rules::PrintWord(1), "Печатать 1 этикетку");
    EXPECT_EQ(Rules::PrintWord(3), "Печатать 3 этикетки");
    // 11 takes the same form as 5 or 12 although it ends in 1, so the last digit alone cannot pick
    // the word.
    EXPECT_EQ(Rules::PrintWord(11), "Печатать 11 этикеток");
    EXPECT_EQ(Rules::AllPagesText(12), "Все страницы (12)");
    PrintWindowJob job;
    job.perSheet = 1;
    EXPECT_EQ(Rules::LayoutSummary(job), "1 страница на листе");
    // With the four pages checked for a preset above, 1, 4 and 6 cover all three forms of the
    // word.
    job.perSheet = 6;
    EXPECT_EQ(Rules::LayoutSummary(job), "6 страниц на листе");
}

}
