// Typed but unapplied inspector values and the moments the window settles them: a button outside
// the inspector, a press on the canvas and the keyboard focus moving out, each asking first. Real
// clicks and keys offscreen.
#include "ShellFixture.h"

#include "mainwindow/inspector/DraftBoundary.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QMenu>

#include <map>
#include <optional>
#include <string>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Tamsel::DraftBoundary;
using Tamsel::InspectorDraft;
using Tamsel::UField;

// Counts the presses that reach the widget itself.
class PressCount final : public QObject {
public:
    explicit PressCount(QWidget& widget) { widget.installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};

class ShellPendingInputTest : public ShellFixture {
protected:
    // Active, with X and Y filled in and an applier that takes the typed texts as filled ones.
    std::unique_ptr<TamselShell> TypingShell()
    {
        auto shell = Shell();
        shell->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        InspectorDraft& draft = shell->Inspector().Draft();
        draft.SetApplier([&draft, this] {
            ++applied;
            std::map<std::string, QString> filled = draft.Filled();
            for (const auto& [key, text] : draft.Typed()) {
                filled[key] = text;
            }
            draft.Fill(filled);
        });
        draft.Fill({{"object.xMM", "10"}, {"object.yMM", "5"}});
        return shell;
    }

    static UField* Field(TamselShell& shell, const std::string& rowKey)
    {
        return dynamic_cast<UField*>(Element::Element(shell, "editor.inspector." + rowKey));
    }
    // The offscreen platform does not give the window its activation back when a dialog over it
    // closes, as a desktop does; the window's focus child then takes the focus.
    static void Reactivate(TamselShell& shell)
    {
        shell.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&shell));
        Settle();
    }
    static QWidget& LeftPanel(TamselShell& shell) { return *Element::Element(shell, "editor.left.root"); }

    // No question shows within a short wait.
    static bool NoQuestion(TamselShell& shell)
    {
        return !QTest::qWaitFor([&] { return shell.Context().VisibleWindow("inspector-draft") != nullptr; }, 300);
    }

    int applied = 0;
};

TEST(DraftBoundaryTest, ButtonsOfTheEditorAndHomeOutsideTheInspectorAskExceptSaves)
{
    const struct {
        const char* id;
        bool asks;
    } cases[] {
        {"editor.toolbar.left", true},
        {"editor.property.bold", true},
        {"home.new", true},
        {"editor.inspector.apply", false},
        {"editor.inspector.cancel", false},
        {"editor.toolbar.save", false},
        {"editor.menu.file.save", false},
        {"editor.menu.file.saveas", false},
        {"editor.right.drawer.return", false},
        {"inspector-draft.actions.cancel", false},
        {"settings.close", false},
        {"editorial", false},
        {"", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(DraftBoundary::ButtonAsks(row.id), row.asks);
    }
    EXPECT_TRUE(DraftBoundary::SaveAction("editor.toolbar.save"));
    EXPECT_FALSE(DraftBoundary::SaveAction("editor.toolbar.save2"));
}

TEST_F(ShellPendingInputTest, AButtonOutsideTheInspectorAsksAndRunsOnlyOnceSettled)
{
    const auto shell = TypingShell();
    UField* x = Field(*shell, "object.xMM");
    QWidget& left = LeftPanel(*shell);
    ASSERT_TRUE(left.isVisible());

    Type(x, "1");
    Click(shell->Toolbar().Button("left"));
    QWidget* question = WaitForWindow(*shell, "inspector-draft");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Element::Text(*question, "inspector-draft.message"), QStringLiteral("Применить введённые свойства?"));
    EXPECT_TRUE(shell->Inspector().Resolving());
    Answer(*shell, "inspector-draft", "cancel");
    EXPECT_TRUE(left.isVisible()) << "cancelled: the button's action did not run";
    EXPECT_TRUE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(x->text(), QStringLiteral("101"));
    EXPECT_FALSE(shell->Inspector().Resolving());

    Click(shell->Toolbar().Button("left"));
    Answer(*shell, "inspector-draft", "discard");
    EXPECT_FALSE(left.isVisible()) << "settled: the action ran";
    EXPECT_EQ(x->text(), QStringLiteral("10"));
    EXPECT_EQ(applied, 0);

    // Nothing pending: no question; and the bar's own buttons never ask.
    Click(shell->Toolbar().Button("left"));
    EXPECT_TRUE(left.isVisible());
    Type(x, "2");
    Click(Element::Button(*shell, "editor.inspector.apply"));
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_TRUE(NoQuestion(*shell));
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(ShellPendingInputTest, AnUnreadableNumberOffersOnlyToDropOrStay)
{
    const auto shell = TypingShell();
    UField* x = Field(*shell, "object.xMM");
    Type(x, ",x");
    EXPECT_EQ(x->text(), QStringLiteral("10,x"));
    EXPECT_FALSE(Element::Button(*shell, "editor.inspector.apply")->isEnabled());

    Click(shell->Toolbar().Button("left"));
    QWidget* question = WaitForWindow(*shell, "inspector-draft");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Element::Button(*question, "inspector-draft.actions.apply"), nullptr);
    EXPECT_NE(Element::Button(*question, "inspector-draft.actions.discard"), nullptr);
    EXPECT_NE(Element::Button(*question, "inspector-draft.actions.cancel"), nullptr);

    // A second request while the question is open answers "stay" at once.
    EXPECT_FALSE(QCoro::waitFor(shell->ResolveInspectorDraft()));
    Answer(*shell, "inspector-draft", "cancel");
    EXPECT_TRUE(shell->Inspector().Draft().Pending());
}

TEST_F(ShellPendingInputTest, AFailedApplyAnswersStayAndShowsTheFailure)
{
    const auto shell = TypingShell();
    shell->Inspector().Draft().SetApplier([] { throw std::runtime_error("refused"); });
    Type(Field(*shell, "object.xMM"), "3");

    Click(shell->Toolbar().Button("left"));
    Answer(*shell, "inspector-draft", "apply");
    EXPECT_TRUE(LeftPanel(*shell).isVisible()) << "the apply failed: the action waits";
    EXPECT_TRUE(shell->Inspector().Draft().Pending());
    EXPECT_FALSE(shell->ErrorText().isEmpty());
    EXPECT_FALSE(shell->Inspector().Resolving());
}

TEST_F(ShellPendingInputTest, APressOnTheCanvasIsSwallowedAndAskedAbout)
{
    const auto shell = TypingShell();
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    PressCount reached(canvas);

    // Nothing pending: the canvas has its press.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.rect().center());
    Settle();
    EXPECT_EQ(reached.presses, 1);

    Type(Field(*shell, "object.xMM"), "4");
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.rect().center());
    Settle();
    EXPECT_EQ(reached.presses, 1) << "the press never reached the canvas";
    Answer(*shell, "inspector-draft", "apply");
    Reactivate(*shell);
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return canvas.hasFocus(); }, 1000));
}

TEST_F(ShellPendingInputTest, FocusLeavingTheInspectorAsksAndStayingGivesItTheFirstFieldBack)
{
    const auto shell = TypingShell();
    UField* x = Field(*shell, "object.xMM");
    UField* y = Field(*shell, "object.yMM");
    y->setFocus(Qt::MouseFocusReason);
    Type(y, "6");

    // Within the inspector the focus moves freely.
    QTest::keyClick(y, Qt::Key_Backtab);
    EXPECT_TRUE(NoQuestion(*shell));

    shell->Canvas().setFocus(Qt::TabFocusReason);
    Answer(*shell, "inspector-draft", "cancel");
    Reactivate(*shell);
    EXPECT_TRUE(QTest::qWaitFor([&] { return x->hasFocus(); }, 1000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_TRUE(shell->Inspector().Draft().Pending());

    shell->Canvas().setFocus(Qt::TabFocusReason);
    Answer(*shell, "inspector-draft", "discard");
    Reactivate(*shell);
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_TRUE(shell->Canvas().hasFocus()) << "settled: the focus stays where it went";
}

TEST_F(ShellPendingInputTest, OpeningAMenuWithTypedValuesAsksNothing)
{
    const auto shell = TypingShell();
    UField* x = Field(*shell, "object.xMM");
    x->setFocus(Qt::MouseFocusReason);
    Type(x, "7");

    QWidget* anchor = shell->Toolbar().Button("left");
    auto pick = Tamsel::DataWindowChrome::Pick(*shell, *anchor, shell->Context(), "test.pick", {{"a", "А"}});
    auto* menu = anchor->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(std::move(pick)), std::nullopt);
    EXPECT_TRUE(NoQuestion(*shell));
    EXPECT_TRUE(shell->Inspector().Draft().Pending());
}

}
