// The test label from the printer settings form offscreen, driven by real key and mouse events: the
// confirmation, the one dispatch on a worker, the question and each of its answers, the status line,
// and the paths on which nothing is sent.
#include "DialogTestSupport.h"
#include "support/Failures.h"
#include "support/RecordingTransport.h"

#include "appcore/printing/SubmissionErrors.h"
#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/testlabel/PrinterTestZiver.h"
#include "printers/PrinterForm.h"
#include "LookSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using LookSupport::Look;

using DialogTestSupport::Capture;
using DialogTestSupport::Completes;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;
using Tamsel::PrinterForm;

// Drives PrinterForm::TestZiver from the first question to its result without a printer. The
// fixture puts a recording transport under the dispatcher and a recording callback in place of the
// status line, so a case can compare the bytes sent and the texts reported. Start begins the
// coroutine, Shown waits for a dialog it opened, a key or click lets it go on, and Completes has
// to succeed before waitFor reads the answer. Both records last for the whole test, so a test with
// several rounds either clears them per round or checks their totals at the end.
ZiverPrinterProfile TestLabelProfile(PrinterLanguage language, double heightMm = 25.4, std::int32_t dpi = 203)
{
    return ZiverPrinterProfile({.Id = "xp-420b",
        .Revision = 2,
        .Language = language,
        .Dpi = dpi,
        .ZiverWidthMm = 58,
        .ZiverHeightMm = heightMm,
        .Media = Orvane::Print::MediaSensing::Gap,
        .GapMm = 2});
}

// Without a filter both a TSPL and a ZPL profile get as far as the confirmation; the filter
// "rastertozpl" is what makes the TSPL case stop before it.
Orvane::Print::PrinterDescription TestLabelPrinter(std::optional<std::string> driverFilter = std::nullopt)
{
    return Orvane::Print::PrinterDescription(
        {.Queue = "xp420b", .DisplayName = "Xprinter XP-420B", .DriverFilter = std::move(driverFilter)});
}

// Whole lists of these are compared, which pins down the order and number of status calls as well
// as their texts. An absent Detail differs from an empty one.
struct StatusCall {
    std::string Text;
    std::optional<std::string> Detail;

    friend bool operator==(const StatusCall&, const StatusCall&) = default;
};

class PrinterFormTestZiverTest : public DialogTestSupport::DialogFixture {
protected:
    QCoro::Task<std::optional<std::string>> Start(
        const ZiverPrinterProfile& profile, const Orvane::Print::PrinterDescription& printer = TestLabelPrinter())
    {
        // The task is handed back unfinished while a dialog is open, so the caller can answer it.
        // The callback writes into this fixture, which therefore has to outlive the task.
        return PrinterForm::TestZiver(context, &editor, "printers.", printer, profile, dispatcher,
            [this](const std::string& text, const std::optional<std::string>& detail) {
                statuses.push_back({text, detail});
            });
    }

    // The dialog with the id once it is shown, or none after two seconds.
    Tamsel::DialogWindow* Shown(const std::string& id) const
    {
        // The wait yields only a bool, so the dialog is looked up a second time once it is known
        // to be open.
        return QTest::qWaitFor([this, &id] { return Open(id) != nullptr; }, 2000) ? Open(id) : nullptr;
    }

    static void Click(QWidget& dialog, const std::string& id)
    {
        // A missing button ends this function alone; the calling test goes on to its next check.
        Tamsel::UButton* button = Button(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }


    // Shared with the dispatcher, so a test can set a failure beforehand and read the calls
    // afterwards. It has to be declared before the dispatcher, whose initializer uses it.
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<Tamsel::ZiverPrintDispatcher> dispatcher
        = std::make_shared<Tamsel::ZiverPrintDispatcher>(transport, std::nullopt);
    std::vector<StatusCall> statuses;
};

TEST_F(PrinterFormTestZiverTest, EachAnswerOfTheQuestionIsTheResult)
{
    enum class Act { EnterKey, Click, EscapeKey };
    struct Row {
        Act How;
        std::string Answer;
    };
    // Enter must give "yes" and Escape "cancel", an answer that is checked here without a button
    // of its own.
    const std::vector<Row> rows {
        {Act::EnterKey, "yes"}, {Act::Click, "flip"}, {Act::Click, "none"}, {Act::EscapeKey, "cancel"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Answer);
        // Without clearing, the second row would find two calls where one is expected.
        transport->calls.clear();
        statuses.clear();
        const ZiverPrinterProfile profile = TestLabelProfile(PrinterLanguage::Tspl);
        auto task = Start(profile);

        Tamsel::DialogWindow* confirm = Shown("printers.test.confirm");
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->windowTitle(), "Подтверждение");
        EXPECT_EQ(Text(*confirm, "printers.test.confirm.message").toStdString(),
            "Напечатать пробную этикетку 58 × 25,4 мм на «Xprinter XP-420B»?\n"
            "Проверьте, что в принтере рулон этикеток.");
        EXPECT_EQ(Button(*confirm, "printers.test.confirm.actions.yes")->Ziver(), "Напечатать");
        EXPECT_EQ(Button(*confirm, "printers.test.confirm.actions.cancel")->Ziver(), "Отмена");
        if (row.Answer == "yes") {
            Look(*confirm, "printers-test-confirm");
        }
        Click(*confirm, "printers.test.confirm.actions.yes");

        Tamsel::DialogWindow* result = Shown("printers.test.result");
        ASSERT_NE(result, nullptr);
        // Sent once, before the question, and the status line cleared again.
        ASSERT_EQ(transport->calls.size(), 1U);
        // The job goes to the queue name, while the confirmation shows the display name.
        EXPECT_EQ(transport->calls[0].queue, "xp420b");
        // The expected bytes come from the same generator, so this checks that they arrive
        // unchanged, not what the label looks like.
        EXPECT_EQ(transport->calls[0].bytes, Tamsel::PrinterTestZiver::Commands(profile));
        EXPECT_EQ(statuses,
            (std::vector<StatusCall> {{"Отправка пробной этикетки", std::nullopt}, {"", std::nullopt}}));
        EXPECT_EQ(result->windowTitle(), "Пробная этикетка");
        EXPECT_EQ(Text(*result, "printers.test.result.message").toStdString(),
            "Квадрат на этикетке — слева вверху? (держите этикетку так, как она вышла из принтера)");
        EXPECT_EQ(Button(*result, "printers.test.result.actions.yes")->Ziver(), "Да, слева вверху");
        EXPECT_EQ(Button(*result, "printers.test.result.actions.flip")->Ziver(), "Нет, перевёрнуто");
        EXPECT_EQ(Button(*result, "printers.test.result.actions.none")->Ziver(), "Этикетка не вышла");
        switch (row.How) {
        case Act::EnterKey:
            Look(*result, "printers-test-result");
            // No button is named here: "yes" comes out only if the dialog opens with the focus
            // where Enter confirms.
            QTest::keyClick(result->focusWidget(), Qt::Key_Return);
            break;
        case Act::Click:
            Click(*result, "printers.test.result.actions." + row.Answer);
            break;
        case Act::EscapeKey:
            QTest::keyClick(result, Qt::Key_Escape);
            break;
        }
        // Checked first because waitFor would block on a task that never ends.
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), std::optional(row.Answer));
        // Counted again after the answer: "flip" and "none" do not print another label by
        // themselves.
        EXPECT_EQ(transport->calls.size(), 1U);
    }
}

TEST_F(PrinterFormTestZiverTest, DecliningSendsNothingAndLeavesTheStatusLineAlone)
{
    // Escape and the cancel button both give no value here, unlike Escape in the later question,
    // which gives "cancel".
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        auto task = Start(TestLabelProfile(PrinterLanguage::Zpl));
        Tamsel::DialogWindow* confirm = Shown("printers.test.confirm");
        ASSERT_NE(confirm, nullptr);
        if (escape) {
            QTest::keyClick(confirm, Qt::Key_Escape);
        } else {
            Click(*confirm, "printers.test.confirm.actions.cancel");
        }
        ASSERT_TRUE(Completes(task));
        EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    }
    EXPECT_TRUE(transport->calls.empty());
    EXPECT_TRUE(statuses.empty());
}

TEST_F(PrinterFormTestZiverTest, ADriverOfAnotherLanguageGetsNoQuestionAndNoLabel)
{
    auto task = Start(TestLabelProfile(PrinterLanguage::Tspl), TestLabelPrinter("rastertozpl"));
    // Nothing is clicked, so the task can complete only if no dialog is waiting.
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    EXPECT_EQ(Open("printers.test.confirm"), nullptr);
    EXPECT_TRUE(transport->calls.empty());
    EXPECT_EQ(statuses, (std::vector<StatusCall> {{"Пробная этикетка не отправлена: драйвер ожидает язык ZPL.",
                            "Драйвер этого принтера ожидает язык ZPL, а в настройках — TSPL."}}));
}

TEST_F(PrinterFormTestZiverTest, AnUnknownDeliveryIsToldAndNeverSentAgain)
{
    // The failed attempt is still recorded, so a repeated one would show as a second call below.
    transport->failure = [] { throw Tamsel::SubmissionTimeoutError(); };
    auto task = Start(TestLabelProfile(PrinterLanguage::Tspl));
    Tamsel::DialogWindow* confirm = Shown("printers.test.confirm");
    ASSERT_NE(confirm, nullptr);
    QTest::keyClick(confirm->focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(Completes(task));
    EXPECT_EQ(QCoro::waitFor(task), std::nullopt);
    EXPECT_EQ(Open("printers.test.result"), nullptr);
    EXPECT_EQ(transport->calls.size(), 1U);
    const std::string text
        = "Не удалось передать этикетку принтеру: принтер не ответил за 30 секунд. Повторно не отправлялась.";
    // No clearing call follows as it does after a success: the failure text stays on the status
    // line and is passed as the detail too.
    EXPECT_EQ(statuses, (std::vector<StatusCall> {{"Отправка пробной этикетки", std::nullopt}, {text, text}}));
}

TEST_F(PrinterFormTestZiverTest, AProfileTheLabelCannotBeMadeForFailsBeforeAnythingIsSent)
{
    // Constructing the profile with 250 dpi succeeds; the refusal comes after the confirmation,
    // when the label is made.
    ZiverPrinterProfile::Fields wrongDpi = TestLabelProfile(PrinterLanguage::Tspl).Values();
    wrongDpi.Dpi = 250;
    // At 600 dpi, 220 × 1000 mm is about 5197 × 23622 dots, some 123 million in all, which exceeds
    // the raster cap.
    ZiverPrinterProfile::Fields tooLarge = TestLabelProfile(PrinterLanguage::Zpl, 1000, 600).Values();
    tooLarge.ZiverWidthMm = 220;
    struct Row {
        ZiverPrinterProfile Profile;
        // Code and field joined by a bar; the raster cap names no field, so its text ends with the
        // bar.
        std::string Error;
    };
    for (const Row& row : {Row {ZiverPrinterProfile(wrongDpi), "PRINTER_PROFILE|dpi"},
             Row {ZiverPrinterProfile(tooLarge), "RASTER_CAP|"}}) {
        SCOPED_TRACE(row.Error);
        auto task = Start(row.Profile);
        Tamsel::DialogWindow* confirm = Shown("printers.test.confirm");
        ASSERT_NE(confirm, nullptr);
        std::optional<std::string> answer;
        std::exception_ptr failure;
        // Wrapped before the click, so that the exception lands in failure instead of leaving the
        // test.
        auto captured = Capture(task, answer, failure);
        Click(*confirm, "printers.test.confirm.actions.yes");
        ASSERT_TRUE(Completes(captured));
        // Rethrowing a null pointer is undefined, so its presence is settled first.
        ASSERT_TRUE(failure);
        EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { std::rethrow_exception(failure); }), row.Error);
    }
    EXPECT_TRUE(transport->calls.empty());
    // Even "Отправка пробной этикетки" is absent, so the label is made before sending is
    // announced.
    EXPECT_TRUE(statuses.empty());
}

TEST(PrinterFormNumber, TwoDecimalsAtMostWithADecimalComma)
{
    EXPECT_EQ(PrinterForm::Number(58), "58");
    EXPECT_EQ(PrinterForm::Number(25.4), "25,4");
    // 40.125 is exact in binary, a true tie at the third decimal: it goes up to 40,13, where
    // rounding to even would give 40,12. Whole numbers get no decimals, and 1000 no group
    // separator.
    EXPECT_EQ(PrinterForm::Number(40.125), "40,13");
    EXPECT_EQ(PrinterForm::Number(1000), "1000");
}

}
