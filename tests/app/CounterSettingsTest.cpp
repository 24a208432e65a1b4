// The counter settings offscreen with real keys and clicks: a new field's next number following its
// start until typed, each refused entry shown under its field, the next number set in the counter
// store only when allowed, and an exchange another print made meanwhile shown on the general line.
#include "DialogTestSupport.h"
#include "ManualUiClock.h"

#include "support/TempFolder.h"

#include "appcore/output/FieldCounterStore.h"
#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "output/CounterSettings.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/fields/UField.h"

#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace CounterSettingsTests {

using namespace std::chrono_literals;
using DialogTestSupport::DialogFixture;
using DialogTestSupport::Settle;
using Orvane::Core::Json;
using Tamsel::CounterSettings;
using Result = std::optional<Json>;

// Drives the counter dialog as a coroutine task and checks both its window and the counter file
// behind it. Open starts the task and returns the window, the helpers type into, click and read
// that window, and Closed waits for the task's result. Closed belongs after a click that ends the
// dialog, because a refused entry leaves the task running. The dialog and the store helpers share
// one file, which lets a test change the number behind an open window as another print would.
constexpr const char* SettingsCounterId = "5e3a4b6c-7d8e-4f9a-8b1c-2d3e4f5a6b7c";

// Built anew on each call with the same id, so the dialog and the store helpers speak of the same
// counter. Start 1, step 1 and 4 digits give the preview "0001, 0002, 0003".
Json SettingsCounter()
{
    return {{"id", SettingsCounterId}, {"kind", "counter"}, {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 4}};
}

class CounterSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(900, 700);
        context.Window(owner, "editor");
        owner.show();
        // A failed ASSERT here keeps the test body from running, so no dialog is opened over an
        // owner that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    void TearDown() override
    {
        // A test may end with the dialog still open, as the one on refused entries does;
        // cancelling lets the task finish while the fixture's members still exist.
        if (QWidget* open = context.VisibleWindow("field-counter")) {
            DialogTestSupport::ClickCentre(DialogFixture::Button(*open, "field-counter.cancel"));
        }
        Settle();
    }

    // Opens the dialog; `back` answers the question about lowering the number.
    QWidget* Open(bool isNew, bool back = true)
    {
        CounterSettings::Request request {.Counter = SettingsCounter(), .IsNew = isNew, .OtherNames = {"Дата"},
            .CounterFile = counterFile,
            .BackAllowed = [this, back](Json, std::int64_t next, std::int64_t current) -> QCoro::Task<bool> {
                asked.emplace_back(next, current);
                // The answer matters only when the number goes down: with `back` false, 11 against
                // a current 12 is refused, while 20 against 15 would be allowed.
                co_return next >= current || back;
            }};
        task = std::make_unique<QCoro::Task<Result>>(CounterSettings::Open(context, &owner, std::move(request)));
        QWidget* window = nullptr;
        // The predicate stores the window as it polls, so after a timeout the pointer is still
        // null and Open returns null. Callers therefore assert on it before dereferencing. EXPECT
        // is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = context.VisibleWindow("field-counter")) != nullptr; }, 2000));
        // The dispatcher runs on the test's own clock, so its time has to be moved forward by hand
        // before the window is used.
        clock->Pass(400ms);
        Settle();
        return window;
    }

    static Tamsel::UField* Field(QWidget& window, const std::string& key)
    {
        // Gives null both when the element is absent and when it is not a UField.
        return dynamic_cast<Tamsel::UField*>(DialogFixture::Element(window, "field-counter." + key));
    }
    // Replaces the text through key events, not a setter, so the dialog sees an edit by the user;
    // that is what marks the next number as typed. A failed ASSERT leaves only this helper, not
    // the calling test.
    static void Retype(QWidget& window, const std::string& key, const QString& text)
    {
        Tamsel::UField* field = Field(window, key);
        ASSERT_NE(field, nullptr) << key;
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        DialogTestSupport::Type(field, text);
        Settle();
    }
    static QString Note(QWidget& window, const std::string& key)
    {
        auto* text = window.findChild<Tamsel::TruncatingText*>(QString::fromStdString("field-counter." + key + ".note"));
        // A note counts as shown only when its parent is visible, so a hidden note with leftover
        // text reads as empty, just like a missing one.
        return text != nullptr && text->parentWidget()->isVisible() ? text->Text() : QString();
    }
    static QString Preview(QWidget& window)
    {
        auto* text = window.findChild<Tamsel::TruncatingText*>(QStringLiteral("field-counter.preview"));
        return text != nullptr ? text->Text() : QString();
    }
    void Done(QWidget& window)
    {
        DialogTestSupport::ClickCentre(DialogFixture::Button(window, "field-counter.done"));
        Settle();
    }
    Result Closed()
    {
        // Stays empty if the task throws or does not complete in time; the expectations below tell
        // those cases from a dialog that returned nothing.
        Result result;
        std::exception_ptr failure;
        auto waiting = DialogTestSupport::Capture(*task, result, failure);
        EXPECT_TRUE(DialogTestSupport::Completes(waiting));
        EXPECT_FALSE(failure);
        return result;
    }
    std::int64_t Shown() const { return Tamsel::FieldCounterStore(counterFile).Shown(SettingsCounter()); }
    void Set(std::int64_t next) const
    {
        const Json counter = SettingsCounter();
        // The exchange names the number it expects to replace. Reading it just before lets
        // repeated calls succeed, as with 12 and later 15. The counter is passed by pointer, so it
        // needs a named local that outlives the call.
        ASSERT_TRUE(Tamsel::FieldCounterStore(counterFile).Exchange(
            {{.Counter = &counter, .Expected = Shown(), .New = next}}, false));
    }

    // A fresh GUID gives each test its own folder, so no numbers carry over between tests. It must
    // be declared before counterFile, which is initialised from it.
    const TempFolder profile {Tamsel::Paths::At("runtime") + "/counter-settings-" + Orvane::Core::GuidText::NewCompact(), {}};
    const std::string counterFile = profile.Path("field-counters.json");
    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget owner;
    // Declared after the context and the owner, so it is destroyed before them.
    std::unique_ptr<QCoro::Task<Result>> task;
    std::vector<std::pair<std::int64_t, std::int64_t>> asked;
};

TEST_F(CounterSettingsTest, ANewFieldsNextNumberFollowsItsStartUntilTyped)
{
    QWidget* window = Open(true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Новый счётчик"));
    EXPECT_EQ(DialogFixture::Button(*window, "field-counter.done")->Ziver(), QStringLiteral("Вставить"));
    EXPECT_EQ(DialogFixture::Element(*window, "field-counter.reprint"), nullptr);
    EXPECT_EQ(Preview(*window), QStringLiteral("0001, 0002, 0003"));

    Retype(*window, "start", "100");
    EXPECT_EQ(Field(*window, "next")->text(), QStringLiteral("100"));
    EXPECT_EQ(Preview(*window), QStringLiteral("0100, 0101, 0102"));
    Retype(*window, "next", "5");
    Retype(*window, "start", "7");
    EXPECT_EQ(Field(*window, "next")->text(), QStringLiteral("5")) << "typed by hand: it stays";
    DialogTestSupport::ClickCentre(DialogFixture::Button(*window, "field-counter.reset"));
    Settle();
    EXPECT_EQ(Field(*window, "next")->text(), QStringLiteral("7")) << "«Начать заново»";

    Retype(*window, "next", "5");
    Done(*window);
    const Result result = Closed();
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["start"], 7);
    // The start is 7 by now, so reading 5 proves that the typed number was stored and not derived
    // from the start.
    EXPECT_EQ(Tamsel::FieldCounterStore(counterFile).Shown(*result), 5) << "the store takes the next number";
}

TEST_F(CounterSettingsTest, EachRefusedEntryIsShownUnderItsFieldAndTheWindowStays)
{
    QWidget* window = Open(true);
    ASSERT_NE(window, nullptr);
    // The messages group digits with no-break spaces, which would look like plain spaces if
    // written directly in the expected text.
    const std::string nbsp = "\u00A0";
    struct Row {
        const char* key;
        const char* text;
        std::string message;
    };
    // "0" and "13" lie just outside their ranges. "+1" and " 1" would pass a lenient number
    // parser, so they pin down that a sign or a leading space is refused. "Дата" is the name Open
    // passes in OtherNames.
    const Row rows[] = {
        {"step", "0", "Шаг: целое число от 1 до 1" + nbsp + "000" + nbsp + "000."},
        {"digits", "13", "Цифр: от 0 до 12."},
        {"start", "+1", "Начальный номер: целое число от 0 до 999" + nbsp + "999" + nbsp + "999" + nbsp + "999."},
        {"start", " 1", "Начальный номер: целое число от 0 до 999" + nbsp + "999" + nbsp + "999" + nbsp + "999."},
        {"name", "Дата", "Поле с таким названием уже есть."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.text);
        const QString before = Field(*window, row.key)->text();
        Retype(*window, row.key, QString::fromUtf8(row.text));
        EXPECT_EQ(Preview(*window), QStringLiteral("—"));
        Done(*window);
        EXPECT_EQ(Note(*window, row.key).toStdString(), row.message);
        EXPECT_NE(context.VisibleWindow("field-counter"), nullptr);
        // Puts the accepted value back, so the next row fails for its own entry alone.
        Retype(*window, row.key, before);
    }
    // Holds only because this test never calls Set: the file would exist if one of the refused
    // entries had reached the store.
    EXPECT_FALSE(std::filesystem::exists(counterFile));
}

TEST_F(CounterSettingsTest, LoweringAsksFirstAndAnExchangeRefusedMeanwhileIsShown)
{
    Set(12);
    QWidget* window = Open(false, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Поле «Номер»"));
    EXPECT_EQ(Field(*window, "next")->text(), QStringLiteral("12"));
    Retype(*window, "next", "11");
    Done(*window);
    EXPECT_EQ(asked.back(), (std::pair<std::int64_t, std::int64_t> {11, 12}));
    EXPECT_NE(context.VisibleWindow("field-counter"), nullptr) << "refused: the window stays";
    EXPECT_EQ(Shown(), 12);

    // Another print moves the counter while the window is open.
    Set(15);
    // 20 is above both 12 and 15, so the refusal cannot come from the question about lowering; it
    // comes from the store having moved since the window read 12.
    Retype(*window, "next", "20");
    Done(*window);
    auto* general = window->findChild<Tamsel::TruncatingText*>(QStringLiteral("field-counter.general"));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->Text(), QStringLiteral("Не удалось запомнить номер: Счётчик используется другой печатью"));
    EXPECT_EQ(Shown(), 15);
    DialogTestSupport::ClickCentre(DialogFixture::Button(*window, "field-counter.reprint"));
    // Reprinting ends the dialog with this marker object in place of a counter.
    EXPECT_EQ(Closed(), Result(Json {{"reprint", true}}));
}

}
