// The right panel's property inspector: its groups, rows and units, the header that folds every
// group, the groups' order across a restart, and how typing turns into a pending draft. Real
// clicks and keys offscreen.
#include "ShellFixture.h"

#include "../DialogTestSupport.h"
#include "core/json/Json.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "support/Files.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <map>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::InspectorDraft;
using Tamsel::UButton;
using Tamsel::UField;

// The group keys from top to bottom as a fresh profile shows them. The cases also use the list to
// visit the five groups, so a key added here is looked up as a header and a body in the shell.
const std::vector<std::string> BuiltOrder {"ziver", "transform", "graphics", "text", "barcode"};

// Each case makes its own shell with ActiveShell, and the static helpers take that shell as an
// argument because some cases use two in turn. A restart is played by letting the first shell go
// out of scope and calling ActiveShell again on the same profile.
class ShellInspectorTest : public ShellFixture {
protected:
    // The settings are written before the shell is made, so that it starts with the wanted units.
    // A second call rewrites settings.json alone and leaves the layout file as the shell before it
    // left it.
    std::unique_ptr<TamselShell> ActiveShell(const std::string& units = "mm")
    {
        Json settings = Json::parse(R"({"version":1,"theme":"Light","language":"ru","units":"mm","qualityDPI":0,)"
                                    R"("outputWarnings":true})");
        settings["units"] = units;
        profile.Write("settings.json", settings.dump());
        auto shell = Shell();
        shell->activateWindow();
        // An EXPECT, since the fatal ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(shell.get()));
        return shell;
    }

    std::string LayoutPath() const { return profile.Path() + "/editor-layout.json"; }

    // Gives null when the row is missing or is no UField, so callers that can meet either must
    // check before using it.
    static UField* Field(TamselShell& shell, const std::string& rowKey)
    {
        return dynamic_cast<UField*>(Element::Element(shell, "editor.inspector." + rowKey));
    }
    static QWidget* Body(TamselShell& shell, const std::string& group)
    {
        return Element::Element(shell, "editor.inspector." + group + ".body");
    }
    // Asks whether the body itself was hidden, not whether it can be seen: isHidden stays false
    // for a body whose parent is hidden or which is scrolled out of view. The body must exist.
    static bool Open(TamselShell& shell, const std::string& group) { return !Body(shell, group)->isHidden(); }
    // The caption names what the next click on the title will do, not the state the groups are in.
    static QString Caption(TamselShell& shell)
    {
        return Element::Text(shell, "editor.right.title.expand");
    }

    // The groups top to bottom, by where their headers stand.
    static std::vector<std::string> ShownOrder(TamselShell& shell)
    {
        std::vector<std::pair<int, std::string>> placed;
        for (const std::string& group : BuiltOrder) {
            QWidget* header = Element::Element(shell, "editor.inspector." + group + ".header");
            // Mapping the header's top left corner into the shell gives all groups one common
            // scale, whatever containers they sit in. Headers are measured because a folded group
            // still has one.
            placed.emplace_back(header->mapTo(&shell, QPoint()).y(), group);
        }
        // Pairs compare by height first, so the topmost header comes first; the name would decide
        // only between equal heights.
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> order;
        for (const auto& [y, group] : placed) {
            order.push_back(group);
        }
        return order;
    }

    // Settling after the key lets the handlers finish, so the caller can check the draft at once.
    static void Type(QWidget& field, Qt::Key key)
    {
        QTest::keyClick(&field, key);
        Settle();
    }

    // Whether a key pressed in the field went unhandled all the way up.
    static bool Unconsumed(QWidget& field, Qt::Key key)
    {
        // The event is built and sent by hand because QTest::keyClick does not tell whether anyone
        // accepted the key. Qt offers an ignored key press to each parent in turn up to the
        // window, so it stays unaccepted only if none of them took it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&field, &press);
        Settle();
        return !press.isAccepted();
    }
};

TEST_F(ShellInspectorTest, FiveGroupsOfRowsWithTheirCaptionsUnitsAndStartFolds)
{
    struct Group {
        const char* key;
        const char* caption;
        // Whether the group's body is open in a profile that has no layout of its own yet.
        bool open;
    };
    const Group groups[] = {
        {"ziver", "Этикетка", false},
        {"transform", "Трансформирование", true},
        {"graphics", "Графика", false},
        {"text", "Текст", false},
        {"barcode", "Штрихкод", true},
    };
    struct Row {
        const char* rowKey;
        const char* caption;
        // Empty: a count, or the label's name, which has no unit label.
        const char* inMillimetres;
        const char* inInches;
        // Also tells whether the row has a unit label at all: a text row has none.
        bool numeric;
    };
    // Only the lengths change their unit between the two rounds. Degrees, points and counts read
    // the same in both columns.
    const Row rows[] = {
        {"ziver.name", "Название этикетки", "", "", false},
        {"ziver.widthMM", "Ширина этикетки", "мм", "дюйм", true},
        {"ziver.heightMM", "Высота этикетки", "мм", "дюйм", true},
        {"ziver.columns", "Колонок на листе", "", "", true},
        {"ziver.rows", "Рядов на листе", "", "", true},
        {"ziver.marginTopMM", "Поле сверху", "мм", "дюйм", true},
        {"ziver.marginLeftMM", "Поле слева", "мм", "дюйм", true},
        {"ziver.horizontalGapMM", "Интервал по горизонтали", "мм", "дюйм", true},
        {"ziver.verticalGapMM", "Интервал по вертикали", "мм", "дюйм", true},
        {"ziver.cornerRadiusMM", "Скругление углов", "мм", "дюйм", true},
        {"object.xMM", "Слева (X)", "мм", "дюйм", true},
        {"object.yMM", "Сверху (Y)", "мм", "дюйм", true},
        {"object.widthMM", "Ширина", "мм", "дюйм", true},
        {"object.heightMM", "Высота", "мм", "дюйм", true},
        {"object.rotation", "Поворот", "°", "°", true},
        {"object.lineWidthMM", "Толщина линии", "мм", "дюйм", true},
        {"object.cornerTopLeftMM", "Левый верхний", "мм", "дюйм", true},
        {"object.cornerTopRightMM", "Правый верхний", "мм", "дюйм", true},
        {"object.cornerBottomRightMM", "Правый нижний", "мм", "дюйм", true},
        {"object.cornerBottomLeftMM", "Левый нижний", "мм", "дюйм", true},
        {"object.fontSizePt", "Размер шрифта", "пт", "пт", true},
        {"object.lineSpacing", "Интервал", "пт", "пт", true},
        {"object.kerningPt", "Кернинг", "пт", "пт", true},
        {"object.barcodeBarWidthMM", "Ширина штриха", "мм", "дюйм", true},
        {"object.barcodeBarHeightMM", "Высота штриха", "мм", "дюйм", true},
        {"object.barcodeFitMM", "Подгонка", "мм", "дюйм", true},
        {"object.barcodeSpacing", "Промежутки", "", "", true},
        {"object.barcodeBottomOffsetMM", "Отступ снизу", "мм", "дюйм", true},
    };
    for (const std::string units : {"mm", "in"}) {
        SCOPED_TRACE(units);
        // Local to the round, so the shell in millimetres is gone before the settings for inches
        // are written.
        const auto shell = ActiveShell(units);
        for (const Group& group : groups) {
            SCOPED_TRACE(group.key);
            const std::string id = std::string("editor.inspector.") + group.key;
            EXPECT_EQ(Element::Button(*shell, id + ".header")->Ziver().toStdString(), group.caption);
            EXPECT_EQ(Open(*shell, group.key), group.open);
        }
        EXPECT_EQ(ShownOrder(*shell), BuiltOrder);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.rowKey);
            const std::string id = std::string("editor.inspector.") + row.rowKey;
            UField* field = Field(*shell, row.rowKey);
            // Fatal, because the lines below use the field.
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->IsNumeric(), row.numeric);
            EXPECT_EQ(Element::Text(*shell, id + ".ziver").toStdString(), row.caption);
            const std::string unit = units == "mm" ? row.inMillimetres : row.inInches;
            // The name row has no unit label, and an empty text is expected for it as well. This
            // check alone therefore can't tell an empty label from a missing one; the next one
            // does.
            EXPECT_EQ(Element::Text(*shell, id + ".unit").toStdString(), unit);
            // A count's label is there and empty, so that every field of a group lines up.
            EXPECT_EQ(Element::Element(*shell, id + ".unit") != nullptr, row.numeric);
            // With no document open no row has anything to edit.
            EXPECT_FALSE(field->isEnabled());
        }
        for (int n = 0; n < 5; ++n) {
            EXPECT_NE(Element::Element(*shell, "editor.inspector.ziver.separator." + std::to_string(n)), nullptr) << n;
        }
        // With nothing typed the draft bar exists but is hidden, whereas the pending mark in the
        // panel's header must not exist at all.
        EXPECT_TRUE(Element::Element(*shell, "editor.inspector.draft.root")->isHidden());
        EXPECT_FALSE(Element::Button(*shell, "editor.inspector.apply")->isEnabled());
        EXPECT_EQ(Element::Element(*shell, "editor.right.pending"), nullptr);
    }
}

TEST_F(ShellInspectorTest, TheHeaderFoldsEveryGroupWhileOneIsOpenAndElseUnfoldsThem)
{
    {
        // The inner scope ends this shell before the layout file is read and before the second
        // shell starts.
        const auto shell = ActiveShell();
        EXPECT_EQ(Caption(*shell).toStdString(), "Свернуть всё");
        // Folding groups one by one until only the text group is open.
        Click(Element::Button(*shell, "editor.inspector.transform.header"));
        // Transform and barcode start open and text starts folded, so the three clicks close the
        // first two and open the third.
        Click(Element::Button(*shell, "editor.inspector.barcode.header"));
        Click(Element::Button(*shell, "editor.inspector.text.header"));
        // One open group out of five is enough for the header to offer folding.
        EXPECT_EQ(Caption(*shell).toStdString(), "Свернуть всё");
        EXPECT_TRUE(Open(*shell, "text"));

        // With text alone open the title folds; it does not unfold the other four.
        Click(Element::Button(*shell, "editor.right.title"));
        for (const std::string& group : BuiltOrder) {
            EXPECT_FALSE(Open(*shell, group)) << group;
        }
        EXPECT_EQ(Caption(*shell).toStdString(), "Раскрыть всё");

        // The band does what the title does; it shows where the title does not fit.
        QWidget* band = Element::Element(*shell, "editor.right.band");
        // The band's container is shown by hand, so that the click lands on a visible band without
        // resizing the window.
        band->parentWidget()->show();
        Settle();
        Click(band);
        // All groups were folded by the title, so the same action now opens all five, including
        // the three that start folded.
        for (const std::string& group : BuiltOrder) {
            EXPECT_TRUE(Open(*shell, group)) << group;
        }
        EXPECT_EQ(Caption(*shell).toStdString(), "Свернуть всё");
        // Folds everything once more, and this is the state the file and the next shell are
        // checked against.
        Click(Element::Button(*shell, "editor.right.title"));
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
    // Read after the first shell is gone, so the file holds whatever that shell had to write.
    const Json stored = Json::parse(TestSupport::ReadFile(LayoutPath()));
    for (const std::string& group : BuiltOrder) {
        EXPECT_FALSE(stored.at("sections").at(group).get<bool>()) << group;
    }
    // Folding everything on the right must not touch the folds of the left panel, which are kept
    // in the same object.
    EXPECT_TRUE(stored.at("sections").at("left.layers").get<bool>()) << "the left panel keeps its own";

    // Barcode starts open in a fresh profile, so finding it folded here shows that the stored fold
    // was read.
    const auto shell = ActiveShell();
    EXPECT_FALSE(Open(*shell, "barcode"));
    EXPECT_EQ(Caption(*shell).toStdString(), "Раскрыть всё");
}

TEST_F(ShellInspectorTest, AGroupDraggedToAnotherPlaceKeepsItAcrossARestart)
{
    {
        const auto shell = ActiveShell();
        QWidget* header = Element::Element(*shell, "editor.inspector.barcode.header");
        // Dropped above the first group's header, on the panel's title.
        QWidget* above = Element::Element(*shell, "editor.inspector.ziver.header");
        // QTest takes mouse positions in the coordinates of the widget it sends to. The point 20
        // pixels above the first header is therefore turned into a global one and then into one
        // local to the dragged header.
        const QPoint target = header->mapFromGlobal(above->mapToGlobal(QPoint(40, -20)));
        // Press, move and release all go to the dragged header, as Qt keeps sending the mouse to
        // the widget where the button went down.
        QTest::mousePress(header, Qt::LeftButton, {}, header->rect().center());
        QTest::mouseMove(header, target);
        QTest::mouseRelease(header, Qt::LeftButton, {}, target);
        Settle();
        // Only the dragged group changes its place; the other four keep their order among
        // themselves.
        const std::vector<std::string> moved {"barcode", "ziver", "transform", "graphics", "text"};
        EXPECT_EQ(ShownOrder(*shell), moved);
        // The group started open, so a release taken for a click would have folded it.
        EXPECT_TRUE(Open(*shell, "barcode")) << "a drag is no click";
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
        // Read while the shell is still running, so the order must be stored by the drop and not
        // only on closing.
        EXPECT_EQ(Json::parse(TestSupport::ReadFile(LayoutPath())).at("rightOrder"), Json(moved));
    }
    const auto shell = ActiveShell();
    const std::vector<std::string> moved {"barcode", "ziver", "transform", "graphics", "text"};
    EXPECT_EQ(ShownOrder(*shell), moved);
    // The order is checked both where the headers stand and in the arrangement's values, since
    // either could be restored without the other.
    EXPECT_EQ(shell->Arrangement().Values().rightOrder, moved);
}

TEST_F(ShellInspectorTest, TypingMakesADraftThatTheFilledTextOrTheBarTakesBack)
{
    const auto shell = ActiveShell();
    // A reference into the shell's inspector, valid only while the shell lives.
    InspectorDraft& draft = shell->Inspector().Draft();
    // Fills the draft directly, with no document open. The rows named here become editable and the
    // width row, which is not named, stays disabled.
    draft.Fill({{"object.xMM", "10"}, {"object.yMM", "5"}});
    UField* x = Field(*shell, "object.xMM");
    UField* y = Field(*shell, "object.yMM");
    // Fatal, because keys sent to a disabled field would change nothing and the rest of the case
    // would mean little.
    ASSERT_TRUE(x->isEnabled());
    EXPECT_TRUE(x->toolTip().isEmpty());
    EXPECT_FALSE(Field(*shell, "object.widthMM")->isEnabled()) << "nothing filled it";
    QWidget* bar = Element::Element(*shell, "editor.inspector.draft.root");

    // Typed, then typed back: no draft, and the canvas takes gestures again.
    Type(*x, Qt::Key_1);
    // The key is added after the filled 10, which makes 101.
    EXPECT_EQ(x->text().toStdString(), "101");
    EXPECT_TRUE(draft.Pending());
    EXPECT_FALSE(shell->Canvas().InteractionEnabled());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(Element::Text(*shell, "editor.inspector.draft.status").toStdString(), "Введённые свойства");
    // Removes the 1 again, leaving 10. The draft is judged by comparing the text with what was
    // filled, not by whether a key was ever pressed.
    Type(*x, Qt::Key_Backspace);
    EXPECT_FALSE(draft.Pending());
    EXPECT_TRUE(shell->Canvas().InteractionEnabled());
    EXPECT_TRUE(bar->isHidden());

    // A text that reads as no number says so and cannot be applied.
    Type(*x, Qt::Key_A);
    EXPECT_EQ(Element::Text(*shell, "editor.inspector.draft.status").toStdString(), "Неверное число. Исправьте значение");
    UButton* apply = Element::Button(*shell, "editor.inspector.apply");
    EXPECT_FALSE(apply->isEnabled());

    // Filling again is no typing, and clears the draft.
    draft.Fill({{"object.xMM", "12"}, {"object.yMM", "5"}});
    // The refill also replaces the unreadable text, and 12 becomes the value that later typing is
    // compared with.
    EXPECT_FALSE(draft.Pending());
    EXPECT_EQ(x->text().toStdString(), "12");
    EXPECT_TRUE(shell->Canvas().InteractionEnabled());

    // A hidden row does not count, whatever its field shows.
    Type(*y, Qt::Key_7);
    EXPECT_TRUE(draft.Pending());
    // The y row now holds 57 against a filled 5. The 3 typed into x and taken back leaves x at 12,
    // so the hidden row is the only difference left and must not make a draft.
    draft.Row("object.yMM")->hide();
    Type(*x, Qt::Key_3);
    Type(*x, Qt::Key_Backspace);
    EXPECT_FALSE(draft.Pending()) << y->text().toStdString();
    // Shown again, so that cancelling below has a changed y row to restore as well as x.
    draft.Row("object.yMM")->show();

    // "Отменить ввод" puts back what was filled.
    Type(*x, Qt::Key_9);
    ASSERT_TRUE(draft.Pending());
    Click(Element::Button(*shell, "editor.inspector.cancel"));
    EXPECT_FALSE(draft.Pending());
    EXPECT_EQ(x->text().toStdString(), "12");
    // Cancelling restores each filled row, not just the one typed into last: y goes from 57 back
    // to 5.
    EXPECT_EQ(y->text().toStdString(), "5");
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(ShellInspectorTest, EnterAppliesUnlessComposingAndEscapeDropsOnlyADraft)
{
    const auto shell = ActiveShell();
    InspectorDraft& draft = shell->Inspector().Draft();
    // Keeps what each apply was given, so its size also counts the applies.
    std::vector<std::map<std::string, QString>> applied;
    // Takes the part of the real applier: it notes the typed rows and fills the draft with them,
    // as if the label had accepted them. It holds references to two locals, so it must not run
    // after this case ends.
    draft.SetApplier([&draft, &applied] {
        // Noted before the refill, which clears the typed rows.
        applied.push_back(draft.Typed());
        // Starts from all filled rows and lays the typed ones over them: x 10 and y 5 with a typed
        // x of 102 become x 102 and y 5. Filling with the typed rows alone would leave y out.
        std::map<std::string, QString> filled = draft.Filled();
        for (const auto& [key, text] : draft.Typed()) {
            filled[key] = text;
        }
        draft.Fill(filled);
    });
    draft.Fill({{"object.xMM", "10"}, {"object.yMM", "5"}});
    UField* x = Field(*shell, "object.xMM");

    EXPECT_TRUE(Unconsumed(*x, Qt::Key_Escape)) << "no draft: Escape is the window's";

    Type(*x, Qt::Key_2);
    ASSERT_TRUE(draft.Pending());
    UButton* apply = Element::Button(*shell, "editor.inspector.apply");
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(apply->toolTip().isEmpty());

    // Text under composition with nothing committed: the field shows it as being composed, and its
    // own text stays 102.
    QInputMethodEvent composing(QStringLiteral("ни"), {});
    QApplication::sendEvent(x, &composing);
    ASSERT_TRUE(x->ImeActive());
    // Both keys go to the same field while the composition is open, and neither may reach the
    // draft.
    Type(*x, Qt::Key_Return);
    Type(*x, Qt::Key_Escape);
    EXPECT_TRUE(applied.empty()) << "Enter belongs to the input method while it composes";
    EXPECT_TRUE(draft.Pending()) << "and so does Escape";
    // An empty composition with an empty commit ends composing without adding a character, which
    // is why 102 and nothing more is applied below.
    QInputMethodEvent committed({}, {});
    QApplication::sendEvent(x, &committed);
    ASSERT_FALSE(x->ImeActive());

    Type(*x, Qt::Key_Return);
    ASSERT_EQ(applied.size(), 1U);
    // The map holds the row that was typed into and leaves out y, which was filled but not
    // changed.
    EXPECT_EQ(applied.front(), (std::map<std::string, QString> {{"object.xMM", "102"}}));
    EXPECT_FALSE(draft.Pending());

    // Makes 1024 out of the applied 102, which is a new draft.
    Type(*x, Qt::Key_4);
    ASSERT_TRUE(draft.Pending());
    // The same key that went unhandled without a draft is now taken, so the window doesn't act on
    // it as well.
    EXPECT_FALSE(Unconsumed(*x, Qt::Key_Escape));
    EXPECT_FALSE(draft.Pending());
    // The window refills the inspector from the label, and none is open here.
    EXPECT_NE(x->text().toStdString(), "1024");
    // Still the one apply made by Enter: dropping a draft must not apply it.
    EXPECT_EQ(applied.size(), 1U);
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

}
