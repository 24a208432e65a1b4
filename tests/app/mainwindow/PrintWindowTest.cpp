// The print window offscreen with real clicks over fake printers: no printer, an office printer
// switching the medium to A4, the media warning and its question, copies and presets reaching the
// confirmed job.
#include "../DialogTestSupport.h"
#include "support/EditorLabels.h"
#include "support/TempFolder.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/printwindow/PrintPresets.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputNumbering.h"
#include "printwindow/PrintWindow.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/fields/UField.h"


#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::PrintTarget;
using Tamsel::PrintWindow;
using DialogTestSupport::Settle;

// Opens the real print window with fake services, works its controls, and checks both the texts
// shown and the job that comes out on confirmation. A test fills the target list and, where
// needed, the presets file first, then passes a call to OpenWith, which starts the window's task
// and returns the visible widget. Choices of medium land in the fixture's screen state, which the
// window works on by reference. Each test ends by cancelling or confirming and waiting for the
// task, and only then reads the confirmed value.
PrintTarget PrintWindowFakeTarget(const std::string& queue, bool direct, bool office)
{
    return PrintTarget(PrintTarget::Fields {
        .Printer = Orvane::Print::PrinterDescription({.Queue = queue, .DisplayName = "Принтер " + queue}),
        .Direct = direct,
        .Office = office});
}

// Holds what the window uses through references and captured pointers, so these members must live
// until its task has ended.
class PrintWindowTest : public DialogTestSupport::DialogFixture {
protected:
    // Builds a call for rows 0 to rows - 1 of one label. The label is taken by value because the
    // title is added here, and both the call and its rules must see the titled copy.
    Tamsel::PrintWindowCall Call(std::int32_t rows, Json label = TestSupport::Label(58, 40, {}))
    {
        label["title"] = "Кефир";
        Tamsel::PrintWindowCall call {.Doc = std::make_shared<const Json>(label)};
        call.Rules.Doc = label;
        for (std::int32_t row = 0; row < rows; ++row) {
            call.Rules.ZiverRows.push_back(row);
        }
        // Names count from 0 while the pager counts from 1, so the second position shows "Артикул
        // 1".
        call.Rules.RowName = [](std::int32_t row) { return "Артикул " + std::to_string(row); };
        // Delivers nothing: the tests look at the confirmed job instead.
        call.Deliver = [](Tamsel::LabelDelivery::Job) -> QCoro::Task<bool> { co_return false; };
        return call;
    }

    PrintWindow::Services Services()
    {
        PrintWindow::Services services;
        // Reads the member at the time of the call, so a test has to fill targets before it opens
        // the window.
        services.Targets = [this](double, double) { return targets; };
        // No printer is remembered, so what is chosen at the start comes from the window's own
        // choice in the list.
        services.Remembered = [](std::span<const PrintTarget>, double, double, bool) { return std::optional<PrintTarget>(); };
        services.Remember = [](double, double, bool, const std::optional<std::string>&) {};
        // Printers are listed by queue, which is why the tests pick "laser" and not "Принтер
        // laser".
        services.TargetName = [](const PrintTarget& target, std::span<const PrintTarget>) { return target.Queue(); };
        services.Unreachable = [](const PrintTarget&) { return std::optional<std::string>(); };
        // The labels are prepared for real, with numbering over the temporary profile, so the
        // prepared count in a confirmed job can be checked.
        services.Prepare = [this](const std::vector<Tamsel::PreparedLabels::DocumentPtr>& labels) {
            return Tamsel::PreparedLabels::Prepare(
                std::make_unique<Tamsel::OutputNumbering>(profile.Path()), labels, Tamsel::PrintClock::Now());
        };
        services.Picture = [](const Tamsel::PreparedLabels::DocumentPtr&) {
            QImage picture(58, 40, QImage::Format_RGB32);
            picture.fill(Qt::white);
            return picture;
        };
        // The written return type matters: without it the lambda would return a copy, and a change
        // of medium would never reach the fixture's screen.
        services.State = [this]() -> Tamsel::PrintScreenState& { return screen; };
        // There is no sheet template, so A4 stays blocked even with an office printer.
        services.SheetTemplate = [] { return false; };
        services.PresetsPath = profile.Path("print-presets.json");
        services.PdfFile = [](QWidget*, std::string) -> QCoro::Task<std::optional<Tamsel::Paths::Selection>> {
            co_return std::nullopt;
        };
        services.Current = [] { return true; };
        services.FileTitle = [](const Tamsel::PreparedLabels::DocumentPtr&) { return std::string("Кефир"); };
        return services;
    }

    // Opens the window and waits until it is shown with its printer checked.
    QWidget* OpenWith(Tamsel::PrintWindowCall call)
    {
        // Both tasks are kept in members because the window is still open when this function
        // returns.
        running = PrintWindow::Run(context, &editor, std::move(call), Services());
        waiting = DialogTestSupport::Capture(running, confirmed, failure);
        QWidget* shown = nullptr;
        // Gives null if the window does not appear within 5 seconds, so each caller asserts the
        // result before using it.
        if (!QTest::qWaitFor([&] { return (shown = context.VisibleWindow("print-window")) != nullptr; }, 5000)) {
            return nullptr;
        }
        Settle();
        // Lets the work that follows the first showing run, such as the printer check, and then
        // handles what it posted.
        QTest::qWait(50);
        Settle();
        return shown;
    }

    // Whether a visible text of the window reads so.
    static bool Shows(QWidget& window, const QString& text)
    {
        // Hidden blocks are passed over and the text must match in full, so a message that is no
        // longer shown does not count.
        for (auto* block : window.findChildren<Tamsel::TruncatingText*>()) {
            if (block->isVisible() && block->Text() == text) {
                return true;
            }
        }
        return false;
    }

    const TempFolder profile {Tamsel::Paths::At("runtime") + "/print-window-" + Orvane::Core::GuidText::NewCompact(), {}};
    std::vector<PrintTarget> targets;
    Tamsel::PrintScreenState screen;
    QCoro::Task<std::optional<PrintWindow::Confirmed>> running;
    std::optional<PrintWindow::Confirmed> confirmed;
    std::exception_ptr failure;
    // Declared last and so destroyed first, before the results and the task that it was given to
    // watch.
    QCoro::Task<> waiting;
};

// A missing printer blocks only the print button. The count, the pager and cancelling still work,
// and cancelling leaves no confirmed job and no failure.
TEST_F(PrintWindowTest, WithoutPrintersThePlanAndPagerWorkAndPrintingWaitsForAPrinter)
{
    QWidget* window = OpenWith(Call(3));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Печать — Кефир");
    EXPECT_EQ(Button(*window, "print-window.printer")->Ziver(), "Выберите принтер");
    EXPECT_TRUE(Shows(*window, "Выберите принтер."));
    EXPECT_TRUE(Shows(*window, "Этикетка 1 из 3"));
    EXPECT_TRUE(Shows(*window, "Тираж: 3 этикетки"));
    EXPECT_TRUE(Shows(*window, "принтер не выбран"));
    EXPECT_FALSE(Button(*window, "print-window.go")->isEnabled());
    // The first label has none before it.
    EXPECT_FALSE(Button(*window, "print-window.prev")->isEnabled());

    DialogTestSupport::ClickCentre(Button(*window, "print-window.next"));
    EXPECT_TRUE(Shows(*window, "Этикетка 2 из 3"));
    EXPECT_TRUE(Shows(*window, "Товар 2 из 3 · Артикул 1"));

    DialogTestSupport::ClickCentre(Button(*window, "print-window.cancel"));
    ASSERT_TRUE(DialogTestSupport::Completes(waiting));
    EXPECT_FALSE(failure);
    EXPECT_FALSE(confirmed.has_value());
}

// The sheets of a sheet composition: each position a whole sheet, counted and named as one.
TEST_F(PrintWindowTest, SheetsOfACompositionAreCountedAsSheets)
{
    Tamsel::PrintWindowCall call = Call(2, TestSupport::Label(210, 297, {}));
    // This flag alone changes the words from labels to sheets; the rows are still paged one by
    // one.
    call.Rules.Sheets = true;
    call.Rules.RowName = [](std::int32_t row) { return "Лист " + std::to_string(row + 1); };
    QWidget* window = OpenWith(std::move(call));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shows(*window, "Лист 1 из 2"));
    EXPECT_TRUE(Shows(*window, "Тираж: 2 листа"));
    EXPECT_FALSE(Shows(*window, "Этикетка 1 из 2"));
    DialogTestSupport::ClickCentre(Button(*window, "print-window.next"));
    EXPECT_TRUE(Shows(*window, "Лист 2 из 2"));

    DialogTestSupport::ClickCentre(Button(*window, "print-window.cancel"));
    ASSERT_TRUE(DialogTestSupport::Completes(waiting));
    EXPECT_FALSE(confirmed.has_value());
}

TEST_F(PrintWindowTest, AnOfficePrinterLaysTheLabelsOnA4AndALabelPrinterBringsTheRollBack)
{
    // With nothing remembered the window starts on "zebra", the label printer, which fits the
    // roll, so printing is possible at once.
    targets = {PrintWindowFakeTarget("zebra", true, false), PrintWindowFakeTarget("laser", false, true)};
    QWidget* window = OpenWith(Call(2));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(screen.Medium, "roll");
    EXPECT_TRUE(Button(*window, "print-window.go")->isEnabled());

    DialogTestSupport::PickFromDropdown(*window, "print-window.printer", "laser");
    window = context.VisibleWindow("print-window");
    ASSERT_NE(window, nullptr);
    // Picking the office printer moved the medium by itself, with no click on the medium.
    EXPECT_EQ(screen.Medium, "a4");
    EXPECT_TRUE(Shows(*window, "Нет ни одной раскладки листа. Добавьте её в «Шаблоны»."));
    // The printer now suits A4, but no template exists to lay the labels out, so the print button
    // is closed for that reason.
    EXPECT_FALSE(Button(*window, "print-window.go")->isEnabled());
    EXPECT_FALSE(Button(*window, "print-window.per-sheet")->isEnabled()) << "the layout waits for the roll";

    // The way back works the same: the medium follows the printer and the block disappears with
    // A4.
    DialogTestSupport::PickFromDropdown(*window, "print-window.printer", "zebra");
    EXPECT_EQ(screen.Medium, "roll");
    EXPECT_TRUE(Button(*window, "print-window.go")->isEnabled());
    DialogTestSupport::ClickCentre(Button(*window, "print-window.cancel"));
    ASSERT_TRUE(DialogTestSupport::Completes(waiting));
}

TEST_F(PrintWindowTest, ALabelLargerThanItsMediaAsksBeforeTheJobWithItsCopiesGoes)
{
    targets = {PrintWindowFakeTarget("zebra", true, false)};
    QWidget* window = OpenWith(Call(2));
    ASSERT_NE(window, nullptr);
    auto* copies = dynamic_cast<Tamsel::UField*>(Element(*window, "print-window.copies"));
    ASSERT_NE(copies, nullptr);
    // The typed digit must replace the one already in the field, not be added beside it.
    copies->selectAll();
    DialogTestSupport::Type(copies, "3");
    // Two rows in three copies are 2 × 3 = 6 labels.
    EXPECT_TRUE(Shows(*window, "Тираж: 6 этикеток"));

    // The width fits and only the height is too large, 40 mm against 30 mm. One side is enough for
    // the warning.
    DialogTestSupport::PickFromDropdown(*window, "print-window.media", "58 × 30 мм");
    window = context.VisibleWindow("print-window");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Shows(*window, "⚠ Этикетка 58 × 40 мм больше носителя 58 × 30 мм."));

    // The warning does not disable the button: the click leads to a question, and the job goes
    // only after its answer.
    DialogTestSupport::ClickCentre(Button(*window, "print-window.go"));
    Tamsel::DialogWindow* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = Open("print-window.media.confirm")) != nullptr; }, 3000));
    question->Answer("print");
    ASSERT_TRUE(DialogTestSupport::Completes(waiting));
    ASSERT_TRUE(confirmed.has_value());
    // The copies come as whole sets, row 0 then row 1 three times over, and not three of each row
    // in turn. The numbers are row positions, while the prepared labels number six, one for each
    // copy.
    EXPECT_EQ(confirmed->Job.Pages, (Tamsel::LabelDelivery::PageList {{0}, {1}, {0}, {1}, {0}, {1}}));
    ASSERT_NE(confirmed->Job.Prepared, nullptr);
    EXPECT_EQ(confirmed->Job.Prepared->Count(), 6);
    EXPECT_EQ(confirmed->Job.Target->Queue(), "zebra");
    EXPECT_EQ(confirmed->Rules.job.media, "58x30");
    EXPECT_FALSE(confirmed->Job.Sheet.has_value()) << "one label a page goes the label way";
}

TEST_F(PrintWindowTest, ASavedPresetIsOfferedAndItsSettingsAreAdopted)
{
    targets = {PrintWindowFakeTarget("zebra", true, false)};
    // Written to the path that Services passes on, and before the window opens, so the preset is
    // there to be offered.
    Json root = Tamsel::PrintPresets::NewRoot();
    root["presets"]["Две копии"] = Json {{"printer", "zebra"}, {"copies", 2}, {"perSheet", 2}};
    Tamsel::SavePrintPresets(root, profile.Path("print-presets.json"));
    QWidget* window = OpenWith(Call(2));
    ASSERT_NE(window, nullptr);
    // Before the preset is picked there is one copy of each of the two rows.
    EXPECT_TRUE(Shows(*window, "Тираж: 2 этикетки"));

    DialogTestSupport::PickFromDropdown(*window, "print-window.preset", "Две копии");
    window = context.VisibleWindow("print-window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Button(*window, "print-window.preset")->Ziver(), "Две копии");
    // Two rows in two copies make 4 labels, and at two a sheet they fill two sheets.
    EXPECT_TRUE(Shows(*window, "Тираж: 4 этикетки"));
    EXPECT_TRUE(Shows(*window, "2 страницы на листе"));
    DialogTestSupport::ClickCentre(Button(*window, "print-window.go"));
    ASSERT_TRUE(DialogTestSupport::Completes(waiting));
    ASSERT_TRUE(confirmed.has_value());
    // Each sheet holds one copy of both rows, so the order of the sets is kept when labels share a
    // page.
    EXPECT_EQ(confirmed->Job.Pages, (Tamsel::LabelDelivery::PageList {{0, 1}, {0, 1}}));
    ASSERT_TRUE(confirmed->Job.Sheet.has_value()) << "two labels a page are composed";
    EXPECT_EQ(confirmed->Job.Sheet->PerSheet, 2);
}

}
