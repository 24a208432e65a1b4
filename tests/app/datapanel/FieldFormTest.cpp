// The field settings form in a real dialog, offscreen with real key and pointer events and the
// dispatcher on a clock the test moves: messages held back while the dialog opens, shown after the
// first keystroke or when forced, the general line, the kind tabs and the delete question.
#include "../DialogTestSupport.h"
#include "../ManualUiClock.h"

#include "appearance/styles/InterfaceStyles.h"
#include "appearance/builtin/UiDefaults.h"
#include "datapanel/settings/FieldForm.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace FieldFormTests {

using namespace std::chrono_literals;
using DialogTestSupport::DialogFixture;
using DialogTestSupport::Settle;
using Orvane::Core::Json;
using Tamsel::FieldForm;

// Runs the field settings form inside an open dialog and checks when its messages appear and what
// result it leaves on closing. Open builds the form and the dialog around it, starts the dialog's
// task and returns while the window is still up. The tests then type, click or report a problem,
// and read the notes, the general line and the shared result. Time for the form comes from a clock
// that moves only when a test passes time on it, so the delay can be checked to the millisecond.
class FieldFormTest : public ::testing::Test {
protected:
    // The owner is registered with the context and must be on screen before a dialog opens over
    // it. A failed assertion here makes GoogleTest skip the test body.
    void SetUp() override
    {
        owner.resize(900, 700);
        context.Window(owner, "editor");
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // A test may end with its dialog still open. It is rejected here, and Settle lets the closing
    // finish while the context and the owner still exist.
    void TearDown() override
    {
        if (window) {
            window->reject();
        }
        Settle();
    }

    // A form with the fields "name" and "column", a note for "amount" without a field, the tabs
    // on `tab`, and a delete button; shown at once, its result in `result`.
    void Open(const std::string& tab = "date")
    {
        std::unique_ptr<Tamsel::DialogWindow> made = FieldForm::Create(context, "field-test", "Новое поле");
        form = new FieldForm(context, "field-test.", *made);
        form->Tabs(tab);
        name = form->Field("name", QStringLiteral("Название"), QStringLiteral("Годен до"));
        column = form->Field("column", QStringLiteral("Столбец"), QString());
        // The handler reads `window` when the button is clicked, so it may be made here, before
        // Open has set that member.
        Tamsel::UButton* cancel = context.Button("field-test.cancel", "Отмена", [this] { window->reject(); });
        Tamsel::UButton* done = context.Button("field-test.done", "Готово", [] {}, std::nullopt, "button", "primary", 28);
        auto* layout = new QVBoxLayout(made.get());
        layout->addWidget(form->Page(form->DeleteFieldButton(Json {{"name", "Годен до"}}), cancel, done));
        // The plain pointer has to be taken now, because `made` gives up the dialog a few lines
        // further down.
        window = made.get();
        // The result is shared, so a test can still read it after the dialog has closed.
        result = form->Result();
        // The dialog moves into the task, which is kept and not awaited. That lets Open return to
        // the test while the dialog stays up.
        task = std::make_unique<QCoro::Task<std::optional<std::string>>>(
            Tamsel::AdditionalWindows::OpenAdditionalDialog(std::move(made), &owner));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Settle();
    }

    // Three things make a note count as shown: the widget exists, its parent is visible and its
    // text is not empty. A note with text in a hidden line therefore counts as not shown.
    bool NoteShown(const std::string& key) const
    {
        auto* text = window->findChild<Tamsel::TruncatingText*>(QString::fromStdString("field-test." + key + ".note"));
        return text != nullptr && text->parentWidget()->isVisible() && !text->Text().isEmpty();
    }
    // A missing line and a hidden one both give an empty string, so tests need only ask whether it
    // is empty.
    QString General() const
    {
        auto* text = window->findChild<Tamsel::TruncatingText*>(QStringLiteral("field-test.general"));
        return text != nullptr && text->parentWidget()->isVisible() ? text->Text() : QString();
    }
    void Ready()
    {
        clock->Pass(400ms);
        Settle();
    }
    // The pointer turns null by itself once the dialog is destroyed, and a dialog that is only
    // hidden counts as closed too.
    bool Closed() const { return window == nullptr || !window->isVisible(); }

    // The order of these members matters: the dispatcher takes the clock, the styles take the
    // dispatcher, and the context takes the styles. Each must be built after the one it takes and
    // destroyed before it.
    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget owner;
    QPointer<Tamsel::DialogWindow> window;
    FieldForm* form = nullptr;
    Tamsel::UField* name = nullptr;
    Tamsel::UField* column = nullptr;
    std::shared_ptr<const std::optional<Json>> result;
    std::unique_ptr<QCoro::Task<std::optional<std::string>>> task;
};

// A message that is not forced needs two things in order: 400 ms on the clock, then a keystroke.
// The test stops at 399 ms and again at 400 to pin the limit.
TEST_F(FieldFormTest, MessagesWaitForAKeystrokeMadeAfterTheReadyDelay)
{
    Open();
    // Filled and checked while opening: nothing shows.
    name->setText(QStringLiteral("{плохо}"));
    form->Problem("name", "Название плохое", false);
    EXPECT_FALSE(NoteShown("name"));
    EXPECT_FALSE(name->Invalid());

    // A keystroke before 0.4 s has passed still counts as the program's.
    clock->Pass(399ms);
    Settle();
    name->setFocus();
    DialogTestSupport::Type(name, "x");
    form->Problem("name", "Название плохое", false);
    EXPECT_FALSE(form->Touched());
    EXPECT_FALSE(NoteShown("name"));

    // This makes 400 ms in all. The form is ready now, but the "x" typed earlier does not count
    // afterwards; it takes the "y" to make the form touched.
    clock->Pass(1ms);
    Settle();
    ASSERT_TRUE(form->Ready());
    DialogTestSupport::Type(name, "y");
    EXPECT_TRUE(form->Touched());
    form->Problem("name", "Название плохое", false);
    EXPECT_TRUE(NoteShown("name"));
    EXPECT_TRUE(name->Invalid());
    EXPECT_FALSE(NoteShown("column"));
    EXPECT_TRUE(General().isEmpty());

    // The message moves with its key, and clears with none.
    form->Problem("column", "Укажите столбец", false);
    EXPECT_FALSE(NoteShown("name"));
    EXPECT_FALSE(name->Invalid());
    EXPECT_TRUE(NoteShown("column"));
    EXPECT_TRUE(column->Invalid());
    form->Problem(std::nullopt, std::nullopt, false);
    EXPECT_FALSE(NoteShown("column"));
    EXPECT_FALSE(column->Invalid());
}

// The last argument forces the message: here no key has been typed and the clock has not moved,
// yet the note shows.
TEST_F(FieldFormTest, AForcedMessageShowsOnAnUntouchedFormAndAnUnknownKeyOnTheGeneralLine)
{
    Open();
    form->Problem("name", "Поле с таким названием уже есть.", true);
    EXPECT_TRUE(NoteShown("name"));
    EXPECT_TRUE(General().isEmpty());

    const struct {
        std::optional<std::string> key;
    } generalCases[] = {{"amount-that-has-no-note"}, {std::nullopt}};
    for (const auto& row : generalCases) {
        SCOPED_TRACE(row.key.value_or("none"));
        form->Problem(row.key, "Не удалось сохранить поле.", true);
        EXPECT_EQ(General(), QStringLiteral("Не удалось сохранить поле."));
        EXPECT_FALSE(NoteShown("name"));
        EXPECT_FALSE(NoteShown("column"));
    }
    form->Problem("name", "Поле с таким названием уже есть.", true);
    EXPECT_TRUE(General().isEmpty());
}

// A click on the tab already chosen leaves the dialog open without a result. Any other tab closes
// it with "switchKind", where "date" goes out as "bestBefore" and the other two under their own
// names.
TEST_F(FieldFormTest, TheKindTabsCloseWithTheChosenKindAndDateIsSentAsBestBefore)
{
    const struct {
        const char* selected;
        const char* clicked;
        std::optional<std::string> sent;
    } cases[] = {
        {"date", "date", std::nullopt},
        {"column", "date", "bestBefore"},
        {"date", "counter", "counter"},
        {"date", "column", "column"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.selected) + " → " + row.clicked);
        Open(row.selected);
        DialogTestSupport::ClickCentre(DialogFixture::Button(*window, std::string("field-test.field-kind.") + row.clicked));
        if (!row.sent) {
            EXPECT_FALSE(Closed());
            EXPECT_FALSE(result->has_value());
            // This dialog stayed open, so it is closed by hand before the next Open overwrites the
            // window, form and result members.
            window->reject();
            Settle();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 2000));
        ASSERT_TRUE(result->has_value());
        // The first star goes through the shared pointer, the second through the optional, which
        // was checked just above.
        EXPECT_EQ(**result, (Json {{"switchKind", *row.sent}}));
    }
}

// The question is answered twice: cancelling must leave the form open with its text and no result,
// and only then does a yes close it.
TEST_F(FieldFormTest, DeletingAsksAndOnlyYesClosesWithDelete)
{
    Open();
    DialogTestSupport::ClickCentre(DialogFixture::Button(*window, "field-test.delete"));
    QWidget* question = nullptr;
    // The question window may take a moment to appear, so the condition looks for it repeatedly
    // and stores it in `question` as soon as it is found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = context.VisibleWindow("field-test.delete.confirm")) != nullptr; }, 2000));
    DialogTestSupport::ClickCentre(DialogFixture::Button(*question, "field-test.delete.confirm.actions.cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return context.VisibleWindow("field-test.delete.confirm") == nullptr; }, 2000));
    Settle();
    EXPECT_FALSE(Closed());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(name->text(), QStringLiteral("Годен до"));

    DialogTestSupport::ClickCentre(DialogFixture::Button(*window, "field-test.delete"));
    // The first question has gone from the context, so its pointer is replaced here before it is
    // used again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = context.VisibleWindow("field-test.delete.confirm")) != nullptr; }, 2000));
    DialogTestSupport::ClickCentre(DialogFixture::Button(*question, "field-test.delete.confirm.actions.yes"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Closed(); }, 2000));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(**result, (Json {{"delete", true}}));
}

// Equal minimum and maximum widths keep the window from being resized sideways. The height has
// only an upper bound here, as it depends on the content.
TEST_F(FieldFormTest, TheWindowIsExactly480WideAndFollowsItsContentInHeight)
{
    Open();
    EXPECT_EQ(window->width(), 480);
    EXPECT_EQ(window->minimumWidth(), 480);
    EXPECT_EQ(window->maximumWidth(), 480);
    EXPECT_LT(window->height(), 600);
}

}
