// "Повторить печать номеров" offscreen: a label with two counters is refused, one with a marking code
// opens the reprint history, and without a label printer the form refuses 1,001 numbers and prints
// the accepted range through the system dialog without taking a number.
#include "../DialogTestSupport.h"
#include "../PrintEntryTestSupport.h"

#include "appcore/output/FieldCounterStore.h"
#include "core/document/BlankDocument.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/NumberReprints.h"
#include "mainwindow/output/OutputNumbering.h"
#include "rendering/session/TextShaper.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"
#include "core/text/GuidText.h"
#include "toolkit/fields/UField.h"

#include <QTest>

#include <gtest/gtest.h>

namespace NumberReprintsTests {

using Orvane::Core::Json;
using DialogTestSupport::Capture;
using DialogTestSupport::Completes;

// With a step of 1, the number before the 51 that the fixture's Shown answers is 50, which the
// form test expects as its first number.
Json ReprintCounter(const char* id, const char* name)
{
    return {{"id", id}, {"name", name}, {"kind", "counter"}, {"start", 1}, {"step", 1}, {"digits", 0}};
}

class NumberReprintsTest : public DialogTestSupport::DialogFixture {
protected:
    // The base fixture is set up first, then the policy, then a label with a single counter. Tests
    // change the label before they call Reprint.
    void SetUp() override
    {
        DialogFixture::SetUp();
        TestSupport::InstallShippedPolicy();
        label = Orvane::Core::BlankDocument(58, 40, std::chrono::system_clock::now());
        label["variables"] = Json::array({ReprintCounter("c-1", "Номер")});
    }

    // The callbacks read the fixture when they are called, not when they are built: SaveDraft
    // copies the label as it stands at that moment, so a test may edit it between two reprints.
    // FindRoute answers no route, which stands for having no label printer, and ShowReprint only
    // counts its calls.
    Tamsel::NumberReprints reprints {context, entry,
        {.Window = &editor,
            .SaveDraft = [this] { return std::optional<Json>(label); },
            .NewNumbering = [this] { return std::make_unique<Tamsel::OutputNumbering>(profile.Path()); },
            .Shown = [](const Json&) { return std::int64_t {51}; },
            .FindRoute = [](double, double) { return std::optional<Tamsel::ZiverPrinterRoute>(); },
            .ShowReprint = [this](QWidget*) -> QCoro::Task<> {
                ++historyOpened;
                co_return;
            },
            .Shaper = std::make_shared<Tamsel::TextShaper>()}};

    // A fresh GUID in the folder name keeps counters written by one run out of the next.
    const TempFolder profile {Tamsel::Paths::At("runtime") + "/number-reprints-" + Orvane::Core::GuidText::NewCompact(), {}};
    PrintEntryTestSupport::Stage stage;
    // Members are initialised in the order of declaration, so the stage has to stand above the
    // entry that takes its wiring.
    Tamsel::PrintEntry entry {context, stage.Wiring()};
    Json label;
    int historyOpened = 0;
};

TEST_F(NumberReprintsTest, TwoCountersAreRefusedAndAMarkingCodeOpensTheHistory)
{
    label["variables"].push_back(ReprintCounter("c-2", "Партия"));
    // The task stays pending while the message is open, so it is kept in a variable and awaited
    // only after the message has been closed.
    QCoro::Task<> refused = reprints.Reprint("c-1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    EXPECT_NE(Text(*Open("message"), "message.text").indexOf(QStringLiteral("несколько счётчиков")), -1);
    Open("message")->close();
    ASSERT_TRUE(Completes(refused));
    EXPECT_EQ(historyOpened, 0);

    // The array is replaced, not extended: one counter is left beside the marking code, so the
    // refusal for several counters no longer applies.
    label["variables"] = Json::array({ReprintCounter("c-1", "Номер"),
        {{"id", "m-1"}, {"name", "Код"}, {"kind", "honestSign"}, {"gtin", "04607004650642"}}});
    QCoro::Task<> coded = reprints.Reprint("c-1");
    ASSERT_TRUE(Completes(coded));
    EXPECT_EQ(historyOpened, 1);
    // The stage lives through both reprints, so this covers the refused one as well.
    EXPECT_TRUE(stage.DialogRequests().empty());
}

TEST_F(NumberReprintsTest, WithoutALabelPrinterTheFormRefusesMoreThanAThousandAndPrintsThroughTheSystemDialog)
{
    QCoro::Task<> reprinting = reprints.Reprint("c-1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("reprint-numbers") != nullptr; }, 2000));
    Tamsel::DialogWindow* form = Open("reprint-numbers");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Повторить печать номеров «Номер»"));
    auto* first = dynamic_cast<Tamsel::UField*>(Element(*form, "reprint-numbers.fields.first"));
    auto* last = dynamic_cast<Tamsel::UField*>(Element(*form, "reprint-numbers.fields.last"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->text(), "50") << "the last number printed";
    Tamsel::UButton* apply = Button(*form, "reprint-numbers.apply");
    // The field is already filled in, so its text is selected first for the typed digits to
    // replace it.
    first->selectAll();
    QTest::keyClicks(first, "1");
    last->selectAll();
    // From 1 to 1001 inclusive is 1001 numbers, one over the limit of 1000.
    QTest::keyClicks(last, "1001");
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(Text(*form, "reprint-numbers.error"), QStringLiteral("Укажите от 1 до 1\u00A0000 номеров, «по» не меньше «с»"));
    last->selectAll();
    // From 1 to 3 inclusive is three numbers, which is the page count the dialog is asked for
    // below.
    QTest::keyClicks(last, "3");
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(Completes(reprinting));
    const std::vector<Tamsel::WindowsPrintDialogRequest> asked = stage.DialogRequests();
    ASSERT_EQ(asked.size(), 1U) << "the system print dialog, never the label printer";
    EXPECT_EQ(asked[0].PageCount, 3);
    // NewNumbering works over this same profile folder, so the counters file is looked for there.
    EXPECT_FALSE(std::filesystem::exists(profile.Path("field-counters.json"))) << "no number was taken";
}

}
