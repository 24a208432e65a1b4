// The main window's commands as a person reaches them: keys in a text box stay the box's, Escape
// takes back one thing at a time, one command action runs at a time, and bare object keys act
// in the layers list as on the canvas.
#include "InspectorFixture.h"

#include "commands/CommandFailures.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Commands are run here both by keys sent to a widget and through CommandRouting, which may refuse
// them. Most tests start from Prepared, whose two rectangles make a wrongly deleted, selected or
// pasted element show up in a simple count.
class ShellCommandsTest : public InspectorFixture {
protected:
    // Two rectangles, the first selected.
    std::string Prepared()
    {
        Start("mm");
        Json document = *shell->Author().Document()->Current();
        // The positions 10 and 30 are the base for later checks, such as the field going back to
        // "10" or a paste landing at 12.
        const std::string first = Add(document, "rectangle", {{"xMM", 10}});
        Add(document, "rectangle", {{"xMM", 30}});
        Load(document);
        Select({first});
        return first;
    }

    // Whether the key went unhandled all the way up.
    static bool Unconsumed(QWidget& target, Qt::Key key)
    {
        // The event is built by hand because its accepted flag is needed afterwards, and a
        // simulated key click does not return it. Qt passes an ignored key press on to the parent
        // widgets, so a flag still unset at the end means that none of them took the key.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&target, &press);
        Settle();
        return !press.isAccepted();
    }
};

TEST_F(ShellCommandsTest, KeysInATextBoxActOnItsTextNotOnTheLabel)
{
    Prepared();
    Tamsel::UField* x = Field("object.xMM");
    ASSERT_NE(x, nullptr);
    x->setFocus();
    Settle();
    const QString filled = x->text();
    ASSERT_FALSE(filled.isEmpty());

    QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(x->selectedText(), filled) << "the box's text is selected";
    EXPECT_EQ(shell->Author().Selection().size(), 1U) << "and not every element";

    // Moving the cursor to the end drops the selection made by Ctrl+A. Backspace then removes one
    // character, "10" becoming "1", and not the whole text.
    x->setCursorPosition(static_cast<int>(filled.size()));
    QTest::keyClick(x, Qt::Key_Backspace);
    Settle();
    EXPECT_EQ(x->text(), filled.chopped(1));
    EXPECT_EQ(shell->Author().Elements().size(), 2U) << "the delete key stays the box's";

    // From a menu the delete key also reaches the box.
    ASSERT_TRUE(shell->CommandRouting().CanCommand(Command("delete-key"), shell.get(), false));
    // The command runs to its end before the checks. It has to find the focused box and delete
    // there, which takes the second character, while both rectangles stay.
    QCoro::waitFor(shell->CommandRouting().ExecuteCommand(Command("delete-key"), shell.get()));
    EXPECT_EQ(x->text(), filled.chopped(2));
    EXPECT_EQ(shell->Author().Elements().size(), 2U);
    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("align1"), shell.get(), true)) << "object commands wait outside the box";

    // Two characters were deleted one by one, and a single undo gives back only the last of them.
    QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(x->text(), filled.chopped(1)) << "the box's own undo";
    EXPECT_EQ(shell->Author().Elements().size(), 2U);
}

TEST_F(ShellCommandsTest, EscapeTakesBackOneThingAtATime)
{
    const std::string first = Prepared();
    Click(Element::Button(*shell, "editor.tools.rectangle"));
    ASSERT_TRUE(shell->Canvas().CreationKind());
    // The value is typed but not confirmed, so the draft is pending while the label still has 10.
    // Together with the chosen kind this leaves two things for Escape to take back.
    TypeInto("object.xMM", QStringLiteral("12"));
    ASSERT_TRUE(shell->Inspector().Draft().Pending());
    Tamsel::UField* x = Field("object.xMM");

    EXPECT_FALSE(Unconsumed(*x, Qt::Key_Escape));
    EXPECT_FALSE(shell->Canvas().CreationKind()) << "first the chosen kind";
    EXPECT_TRUE(shell->Inspector().Draft().Pending());

    // The field returns from "12" to "10", the value the label kept all along.
    EXPECT_FALSE(Unconsumed(*x, Qt::Key_Escape));
    EXPECT_FALSE(shell->Inspector().Draft().Pending()) << "then the typed values";
    EXPECT_EQ(x->text(), QStringLiteral("10"));
    EXPECT_EQ(Stored(first)["xMM"], 10);

    // With no chosen kind and no draft left, the key must pass through unhandled, so that Escape
    // is not swallowed for nothing.
    EXPECT_TRUE(Unconsumed(*x, Qt::Key_Escape)) << "nothing left to take back";
}

TEST_F(ShellCommandsTest, OneCommandActionRunsAtATime)
{
    Prepared();
    // The task is kept in a variable because the command stays unfinished as long as its picker is
    // open. That open picker is what makes the window busy for the checks below.
    QCoro::Task<> units = StartCommand(*shell, "units");
    ASSERT_NE(Picker(*shell, QStringLiteral("Единицы измерения")), nullptr);
    EXPECT_FALSE(shell->CommandRouting().CanCommand(Command("save"), shell.get(), false)) << "the editor waits for it";
    // The failure arrives as a stored exception and is thrown again so that its type can be
    // checked. A second command must be refused loudly, not queued or dropped.
    EXPECT_THROW(std::rethrow_exception(DialogTestSupport::FailureOf(shell->CommandRouting().ExecuteCommand(Command("fit"), shell.get()))),
        Tamsel::CommandRefusedException);

    Dismiss(*shell, QStringLiteral("Единицы измерения"));
    // The first command has to finish completely after its picker is dismissed; only then may
    // others be available again.
    ASSERT_TRUE(DialogTestSupport::Completes(units));
    EXPECT_TRUE(shell->CommandRouting().CanCommand(Command("save"), shell.get(), false));
    EXPECT_FALSE(DialogTestSupport::FailureOf(shell->CommandRouting().ExecuteCommand(Command("fit"), shell.get())));
}

// A part of the window that carries "symbols", a command still waiting for its part.
class SymbolsCarrier final : public Tamsel::CommandCarrier {
public:
    bool Carries(const std::string& id) const override { return id == "symbols"; }
    // The id is taken by value, so the coroutine has its own copy that does not depend on the
    // caller's string.
    QCoro::Task<> Run(std::string id, QPointer<QWidget>) override
    {
        Ran.push_back(id);
        // The busy state is noted during the run, as it is over by the time the test can look.
        Busy = Owner->Busy();
        co_return;
    }

    // Not owned, and it must be set before the command runs, because Run uses it without a check.
    Tamsel::ShellServices* Owner = nullptr;
    std::vector<std::string> Ran;
    bool Busy = false;
};

TEST_F(ShellCommandsTest, APartThatCarriesACommandMakesItAvailableAndRunsIt)
{
    Prepared();
    Tamsel::WindowCommands& commands = shell->CommandRouting();
    EXPECT_FALSE(commands.CanCommand(Command("symbols"), shell.get(), false));
    EXPECT_EQ(commands.CommandUnavailableReason("symbols"), "В разработке");

    SymbolsCarrier carrier;
    carrier.Owner = shell.get();
    commands.Add(carrier);
    ASSERT_TRUE(commands.CanCommand(Command("symbols"), shell.get(), false));
    EXPECT_EQ(commands.CommandUnavailableReason("symbols"), "");
    EXPECT_FALSE(DialogTestSupport::FailureOf(commands.ExecuteCommand(Command("symbols"), shell.get())));
    // The whole list is compared, so a command run twice would fail here as well.
    EXPECT_EQ(carrier.Ran, std::vector<std::string> {"symbols"});
    EXPECT_TRUE(carrier.Busy) << "inside the window's one command action";
    // The carrier answers for "symbols" alone, so adding it must not open up other commands that
    // lack a part.
    EXPECT_FALSE(commands.CanCommand(Command("sheets"), shell.get(), false)) << "the others still wait";
}

TEST_F(ShellCommandsTest, AFailedActionLeavesTheWindowFreeForTheNext)
{
    shell = Shell();
    // The test deletes the file it opens, so it works on a copy.
    const std::string path = LabelCopy();
    shell->Documents().OpenPath(path);
    Settle();
    // The label's file gives way to a folder of the same name: saving over it fails.
    std::filesystem::remove(path);
    // The inner folder keeps the directory from being empty, so it can neither be overwritten as a
    // file nor removed by a plain delete.
    std::filesystem::create_directories(path + "/in-the-way");

    const std::exception_ptr failed = DialogTestSupport::FailureOf(shell->CommandRouting().ExecuteCommand(Command("save"), shell.get()));
    ASSERT_TRUE(failed);
    try {
        // Both kinds of failure come back the same way and only the type tells them apart. A
        // refusal would mean the save never started, which would prove nothing about the state
        // after a failed run.
        std::rethrow_exception(failed);
    } catch (const Tamsel::CommandRefusedException&) {
        ADD_FAILURE() << "refused, where the save itself should fail";
    } catch (...) {
    }
    EXPECT_TRUE(shell->CommandRouting().CanCommand(Command("save"), shell.get(), false)) << "the busy flag went with the failure";
    EXPECT_FALSE(DialogTestSupport::FailureOf(shell->CommandRouting().ExecuteCommand(Command("fit"), shell.get())));
}

TEST_F(ShellCommandsTest, ObjectsCopiedCutAndPastedWithTheKeysOnTheCanvas)
{
    const std::string first = Prepared();
    // Plain text on the clipboard comes first, so that the first paste has something it must
    // ignore without a message.
    QApplication::clipboard()->setText(QStringLiteral("артикул"));
    shell->Canvas().setFocus();
    const auto key = [this](Qt::Key pressed) {
        QTest::keyClick(&shell->Canvas(), pressed, Qt::ControlModifier);
        Settle();
    };
    key(Qt::Key_V);
    EXPECT_EQ(shell->Author().Elements().size(), 2U) << "text is no label objects";
    EXPECT_EQ(shell->Context().VisibleWindow("message"), nullptr);

    key(Qt::Key_C);
    key(Qt::Key_V);
    ASSERT_EQ(shell->Author().Elements().size(), 3U);
    // Reads the selection anew on each call, since every paste selects its own copy.
    const auto pasted = [this] { return shell->Author().Selection()[0]; };
    EXPECT_NE(pasted()["id"], first) << "the copy is selected, with an id of its own";
    // Each paste of the same data moves 2 mm further: 10 + 2 = 12, then 14.
    EXPECT_EQ(pasted()["xMM"], 12);
    key(Qt::Key_V);
    EXPECT_EQ(pasted()["xMM"], 14) << "the same data again lands further on";
    key(Qt::Key_Z);
    EXPECT_EQ(shell->Author().Elements().size(), 3U) << "each paste is one undo step";

    Select({first});
    key(Qt::Key_X);
    EXPECT_EQ(shell->Author().Elements().size(), 2U);
    key(Qt::Key_V);
    EXPECT_EQ(shell->Author().Elements().size(), 3U);
    // The offset counts from the cut element's own 10 again, giving 12. Had the earlier count gone
    // on, the copy would have landed beyond 14.
    EXPECT_EQ(pasted()["xMM"], 12) << "a cut starts the offsets afresh";

    // A cut of a locked element leaves it, and the clipboard, as they were.
    shell->Author().Edit([&](Json& document) { document["elements"].back()["locked"] = true; });
    const auto& elements = shell->Author().Elements();
    Select({elements[elements.size() - 1]["id"].get<std::string>()});
    key(Qt::Key_X);
    EXPECT_EQ(shell->Author().Elements().size(), 3U);
}

}

TEST_F(ShellCommandsTest, BareObjectKeysActInTheLayersListAsOnTheCanvas)
{
    Prepared();
    // A copy of the untouched label, loaded again for each pair of focus and key, so that Delete
    // or an arrow in one run cannot affect the next.
    const Json document = *shell->Author().Document()->Current();
    QWidget* well = Element::Element(*shell, "editor.left.layers.well");
    ASSERT_NE(well, nullptr);
    auto* rows = well->findChild<Tamsel::RecycledRowsPanel*>();
    QWidget* viewer = Element::Element(*shell, "editor.left.layers.viewport");
    QWidget* header = Element::Element(*shell, "editor.left.layers.header");
    ASSERT_TRUE(rows != nullptr && viewer != nullptr && header != nullptr);

    // Each gives a part of the list the focus: Tab stops on the list's viewer, then on its rows panel.
    const auto tab = [&](int presses) {
        header->setFocus(Qt::TabFocusReason);
        for (int press = 0; press < presses; ++press) {
            // The key goes to whichever widget has the focus at that moment, because each Tab has
            // moved it on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    };
    const struct {
        const char* Name;
        std::function<void()> Focus;
        QWidget* Focused;
    } ways[] = {
        {"Tab onto the list's viewer", [&] { tab(1); }, viewer},
        {"Tab on into its rows panel", [&] { tab(2); }, rows},
        {"a click on the rows panel's empty part", [&] {
            // Two rows do not fill the panel, so a point 3 pixels above its bottom edge lies below
            // them. The check that follows makes sure no row would take the click.
            const QPoint below(rows->width() / 2, rows->height() - 3);
            ASSERT_EQ(rows->childAt(below), nullptr) << "no row there";
            QTest::mouseClick(rows, Qt::LeftButton, {}, below);
        }, rows},
    };
    // What each key does on the canvas to the two selected rectangles, from where they were.
    using Elements = Orvane::Editor::ElementList;
    // Both rectangles must have moved by the same step, within a tolerance because 0.1 has no
    // exact binary form. A key that moves only one of them fails.
    const auto moved = [this](const Elements& before, const char* axis, double by) {
        const Elements now = shell->Author().Elements();
        return std::abs(now[0][axis].get<double>() - before[0][axis].get<double>() - by) < 1e-9
            && std::abs(now[1][axis].get<double>() - before[1][axis].get<double>() - by) < 1e-9;
    };
    const struct {
        const char* Name;
        Qt::Key Key;
        std::function<bool(const Elements& before)> Done;
    } keys[] = {
        {"V", Qt::Key_V, [this](const Elements&) { return !shell->Canvas().CreationKind(); }},
        {"T", Qt::Key_T, [this](const Elements&) { return shell->Canvas().CreationKind() == "text"; }},
        {"R", Qt::Key_R, [this](const Elements&) { return shell->Canvas().CreationKind() == "rectangle"; }},
        {"Left", Qt::Key_Left, [&](const Elements& before) { return moved(before, "xMM", -0.1); }},
        {"Right", Qt::Key_Right, [&](const Elements& before) { return moved(before, "xMM", 0.1); }},
        {"Up", Qt::Key_Up, [&](const Elements& before) { return moved(before, "yMM", -0.1); }},
        {"Down", Qt::Key_Down, [&](const Elements& before) { return moved(before, "yMM", 0.1); }},
        {"Delete", Qt::Key_Delete, [this](const Elements&) { return shell->Author().Elements().empty(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        for (const auto& key : keys) {
            SCOPED_TRACE(key.Name);
            Load(document);
            // Copied before the key is pressed, as the arrows are judged by the difference from
            // these positions.
            const Elements before = shell->Author().Elements();
            Select({before[0]["id"].get<std::string>(), before[1]["id"].get<std::string>()});
            // V has a chosen kind to take back.
            shell->Canvas().ChooseCreation(key.Key == Qt::Key_V ? std::optional<std::string>("rectangle") : std::nullopt);
            // The focus is set last, after loading and selecting, so that those steps cannot take
            // it away again.
            way.Focus();
            Settle();
            // Stops the test if the focus is elsewhere, since a key sent then would say nothing
            // about the way being tried.
            ASSERT_EQ(QApplication::focusWidget(), way.Focused);
            QTest::keyClick(way.Focused, key.Key);
            Settle();
            EXPECT_TRUE(key.Done(before));
        }
    }
}
