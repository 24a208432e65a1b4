// The canvas's context menus with real right clicks and the Menu key: what the object menu selects
// and offers for each selection, locked objects, variables taken out, entries that went stale while
// the menu stood, the guide menu over a guide, and the Menu key's menu at the selection.
#include "datapanel/DataPanel.h"
#include "InspectorFixture.h"

#include "appcore/fields/FieldMaking.h"
#include "canvas/PaperCanvas.h"
#include "mainwindow/commands/ObjectMenu.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/menus/LocalMenuRow.h"

#include <QApplication>
#include <QMenu>
#include <QWidgetAction>
#include <QWindow>

#include <algorithm>

namespace {

using Tamsel::FieldMaking;

// Tests build a label as JSON, load it and open a menu with RightClick or MenuKey, which return
// null when no menu came up. An open menu has to be ended with Close or Choose before the next one
// is asked for, since both openers report whichever popup is active.
class ShellObjectMenuTest : public InspectorFixture {
protected:
    // Returns a copy, so a result kept by a test does not change with later edits. A document must
    // be open, because the pointer is dereferenced unchecked.
    Json Document() const { return *shell->Author().Document()->CurrentShared(); }

    // Sorted, so that a test compares them with Sorted.
    std::vector<std::string> SelectedIds() const
    {
        std::vector<std::string> ids;
        for (const Json& element : shell->Author().Selection()) {
            ids.push_back(element["id"].get<std::string>());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // A right click through the window, as the desktop delivers one: press and release of the
    // right button at the label point, in millimetres.
    QMenu* RightClick(double xMM, double yMM) const
    {
        Tamsel::PaperCanvas& canvas = shell->Canvas();
        const QPoint at = canvas.ToScreen(xMM, yMM).toPoint();
        // A point that is scrolled out of view or covered by another widget would send the click
        // elsewhere, so it is reported here with its millimetres.
        EXPECT_TRUE(canvas.visibleRegion().contains(at)) << xMM << ", " << yMM;
        // The events below go to the native window, which counts positions from its own corner and
        // not from the canvas's.
        const QPoint inWindow = canvas.mapTo(shell.get(), at);
        // With the input given to the window, Qt finds the widget under the point and raises the
        // context menu event itself, on the press or on the release as the platform has it.
        QTest::mousePress(shell->windowHandle(), Qt::RightButton, {}, inWindow);
        QTest::mouseRelease(shell->windowHandle(), Qt::RightButton, {}, inWindow);
        Settle();
        // Null when no popup is open or when the popup is not a QMenu. The caller does not own the
        // menu and must not delete it.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    QMenu* MenuKey() const
    {
        shell->Canvas().setFocus();
        QTest::keyClick(&shell->Canvas(), Qt::Key_Menu);
        Settle();
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    static void Close(QMenu* menu)
    {
        // Takes null, so that a test can pass the result of RightClick straight in: a menu that
        // never opened is reported here.
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Escape);
        // The next click must not fall into a menu that is still closing, so this waits until no
        // popup is active at all.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        Settle();
    }

    static std::vector<std::string> Captions(QMenu& menu)
    {
        std::vector<std::string> captions;
        // Disabled entries are listed too, in menu order; EnabledCaptions leaves them out.
        for (QAction* action : Items(menu)) {
            captions.push_back(action->text().toStdString());
        }
        return captions;
    }

    static std::vector<std::string> EnabledCaptions(QMenu& menu)
    {
        std::vector<std::string> captions;
        for (QAction* action : Items(menu)) {
            if (action->isEnabled()) {
                captions.push_back(action->text().toStdString());
            }
        }
        return captions;
    }

    // The caption must match exactly. When no entry has it, the failure is recorded and null
    // returned, so a caller that dereferences the result relies on the entry being there.
    static QAction* Item(QMenu& menu, const std::string& caption)
    {
        for (QAction* action : Items(menu)) {
            if (action->text().toStdString() == caption) {
                return action;
            }
        }
        ADD_FAILURE() << caption;
        return nullptr;
    }

    // The key hint painted beside the item.
    static std::string Hint(QMenu& menu, const std::string& caption)
    {
        // The hint is read from the row widget that draws the entry, not from the action's
        // shortcut. "<no row>" means there was no such row, while an empty string means a row that
        // shows no key.
        auto* action = qobject_cast<QWidgetAction*>(Item(menu, caption));
        auto* row = action ? dynamic_cast<Tamsel::LocalMenuRow*>(action->defaultWidget()) : nullptr;
        return row ? row->Shortcut().toStdString() : "<no row>";
    }

    // Chooses the item with the keys, as a person does, and lets what it started run.
    static void Choose(QMenu* menu, const std::string& caption)
    {
        ASSERT_NE(menu, nullptr);
        // Disabled entries are left out because the Down key passes over them; counting them would
        // end on the wrong entry.
        const std::vector<std::string> enabled = EnabledCaptions(*menu);
        const auto found = std::find(enabled.begin(), enabled.end(), caption);
        ASSERT_TRUE(found != enabled.end()) << caption << " is no enabled item";
        // The first Down goes to the first enabled item.
        const auto steps = found - enabled.begin() + 1;
        // The position counts from zero and the first press lands on the first enabled entry,
        // hence the one added. With copy, paste and duplicate enabled in that order, duplicate is
        // at 2 and takes three presses.
        for (int step = 0; step < steps; ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        Settle();
        Settle();
    }

    static Json Frame(double x, double y, double width, double height, Json patch = Json::object())
    {
        // The frame is written over the patch, so these five keys win over equal ones in it, while
        // others such as frameAuto or locked stay. Frame(4, 4, 14, 10) covers 4 to 18 mm across
        // and 4 to 14 mm down.
        patch.update({{"xMM", x}, {"yMM", y}, {"widthMM", width}, {"heightMM", height}, {"rotation", 0}});
        return patch;
    }

    // Going through a vector makes this a JSON array for a single field too.
    static Json Variables(const std::vector<Json>& fields) { return Json(fields); }
};

TEST_F(ShellObjectMenuTest, ARightClickSelectsAnUnselectedObjectAloneAndKeepsAMultipleSelection)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string left = Add(document, "rectangle", Frame(4, 4, 14, 10));
    const std::string right = Add(document, "rectangle", Frame(30, 4, 14, 10));
    const std::string below = Add(document, "rectangle", Frame(4, 24, 14, 10));
    Load(document);
    Select({below});

    // The point lies in the left box alone, which spans 4 to 18 mm across and 4 to 14 mm down.
    Close(RightClick(10, 8));
    EXPECT_EQ(SelectedIds(), std::vector<std::string>{left}) << "selected alone, the earlier selection dropped";

    Select({left, right});
    // 36 mm across falls in the right box, from 30 to 44 mm, which is one of the two selected.
    QMenu* menu = RightClick(36, 8);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SelectedIds(), Sorted({left, right})) << "part of the selection: kept";
    EXPECT_TRUE(shell->Canvas().hasFocus());
    Close(menu);

    // Right of the lower box, which ends at 18 mm, and under the upper ones, which end at 14 mm
    // down, so nothing is hit.
    Close(RightClick(30, 30));
    EXPECT_EQ(SelectedIds(), Sorted({left, right})) << "empty label space keeps it too";
}

TEST_F(ShellObjectMenuTest, OnEmptyLabelWithNothingSelectedOnlyPasteIsOfferedAndNothingOpensWhileTypedValuesWait)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string box = Add(document, "rectangle", Frame(4, 4, 14, 10));
    // The guide at 10 mm runs through the box and through the point (10, 8) clicked later, so that
    // one click could reach either of them.
    document["guides"] = Json::array({{{"id", Orvane::Core::GuidText::New()}, {"orientation", "vertical"}, {"positionMM", 10}}});
    Load(document);

    QMenu* menu = RightClick(40, 30);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), std::vector<std::string>{"Вставить"});
    EXPECT_TRUE(Item(*menu, "Вставить")->isEnabled());
    Close(menu);

    Select({box});
    // The value is typed and not confirmed, which leaves it waiting in the inspector's draft.
    TypeInto("object.xMM", QString("9"));
    // Must hold before the click, as a menu that stays away proves something only while a typed
    // value is waiting.
    ASSERT_TRUE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(RightClick(10, 8), nullptr) << "the canvas takes no input while typed values wait";
    EXPECT_EQ(SelectedIds(), std::vector<std::string>{box}) << "nor does the guide there take the selection";
    EXPECT_FALSE(shell->Canvas().SelectedGuide().has_value());
}

TEST_F(ShellObjectMenuTest, TheFrameEntriesShowTheTextsCommonModeAndSetIt)
{
    Start("mm");
    struct Case {
        const char* name;
        Json first;
        std::string secondKind;
        Json second;
        std::vector<bool> shownChecked;  // empty: no frame entries; else auto, fixed
    };
    // Each row gives the two objects' settings and the marks to expect. Differing modes leave both
    // entries unmarked, and one object that is not a text takes both entries out of the menu.
    const std::vector<Case> cases {
        {"automatic and missing differ", {{"frameAuto", true}}, "text", {{"frameAuto", nullptr}}, {false, false}},
        {"both automatic", {{"frameAuto", true}}, "text", {{"frameAuto", true}}, {true, false}},
        {"false and missing are both fixed", {{"frameAuto", false}}, "text", {{"frameAuto", nullptr}}, {false, true}},
        {"a rectangle beside the text", Json::object(), "rectangle", Json::object(), {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        const std::string a = Add(document, "text", Frame(4, 4, 20, 8, row.first));
        const std::string b = Add(document, row.secondKind, Frame(30, 4, 20, 8, row.second));
        Load(document);
        Select({a, b});
        // Both objects end at 12 mm down, so this click falls on empty label and the menu is for
        // the selection as it stands.
        QMenu* menu = RightClick(40, 30);
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> captions = Captions(*menu);
        // The presence of the first entry decides for the pair; the second is looked up by its
        // caption only when the first is there.
        const bool frames = std::find(captions.begin(), captions.end(), "Рамка по размеру текста") != captions.end();
        ASSERT_EQ(frames, !row.shownChecked.empty());
        if (frames) {
            EXPECT_EQ(Item(*menu, "Рамка по размеру текста")->isChecked(), row.shownChecked[0]);
            EXPECT_EQ(Item(*menu, "Фиксированная рамка")->isChecked(), row.shownChecked[1]);
        }
        Close(menu);
    }

    // Chosen, the mode goes to every selected text that may change, in one step.
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const Json fixed = {{"frameAuto", nullptr}};
    const std::string a = Add(document, "text", Frame(4, 4, 20, 8, fixed));
    const std::string b = Add(document, "text", Frame(30, 4, 20, 8, fixed));
    const std::string locked = Add(document, "text", Frame(4, 20, 20, 8, {{"frameAuto", nullptr}, {"locked", true}}));
    Load(document);
    Select({a, b, locked});
    const std::size_t steps = shell->Author().Document()->UndoCount();
    // The locked text reaches 28 mm down and 24 mm across, so this point is empty and all three
    // texts stay selected.
    Choose(RightClick(40, 34), "Рамка по размеру текста");
    EXPECT_TRUE(Stored(a).value("frameAuto", false));
    EXPECT_TRUE(Stored(b).value("frameAuto", false));
    // value() reads an absent key as false, so a text with no flag and one with false both count
    // as fixed here.
    EXPECT_FALSE(Stored(locked).value("frameAuto", false)) << "a locked text keeps its frame";
    // Two texts changed, yet the count grows by one, so a single undo takes both back.
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);

    // Only locked texts: nothing to change, so nothing to choose.
    Select({locked});
    // This point is inside the locked text, which is already selected. The two entries are still
    // shown for it, but neither can be chosen.
    QMenu* menu = RightClick(10, 24);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Item(*menu, "Рамка по размеру текста")->isEnabled());
    EXPECT_FALSE(Item(*menu, "Фиксированная рамка")->isEnabled());
    Close(menu);
}

TEST_F(ShellObjectMenuTest, TheVariablesOfABarcodeAreOfferedByExactTokenAndTakenOutOneAtATime)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    Json counter = FieldMaking::NewField("counter", "Номер");
    Json date = FieldMaking::NewField("printDate", "Дата");
    // Latin letters: the barcode must encode what stays of the value, "{sku}" included.
    Json article = FieldMaking::NewField("counter", "Sku");
    // A column field carries two names: "Цена" is the token in the barcode's value, "Цена, руб" is
    // the data column, and the menu entry shows the latter.
    Json price = FieldMaking::NewField("column", "Цена");
    price["column"] = "Цена, руб";
    price["sample"] = "99";
    document["variables"] = Variables({counter, date, article, price});
    // The value uses three of the four fields. {sku} differs from the field "Sku" only by the case
    // of its first letter, and that is enough for it not to count as its token.
    const std::string code = Add(document, "code128", Frame(4, 4, 40, 15, {{"barcodeValue", "{Дата}-{Номер}-{sku}-{Цена}"}}));
    Load(document);

    QMenu* menu = RightClick(24, 10);
    ASSERT_NE(menu, nullptr);
    // The entries follow the label's variables, counter then date, although the barcode's value
    // names the date first. The wording differs too: a variable is named by its field, data by its
    // column.
    EXPECT_EQ(Captions(*menu), (std::vector<std::string>{"Изменить штрихкод", "Убрать переменную «Номер»",
        "Убрать переменную «Дата»", "Убрать данные «Цена, руб»", "Вырезать",
        "Копировать", "Вставить", "Дублировать", "Удалить",
        "Вперёд", "Назад", "Блокировать"}))
        << "in the order of the label's variables; {sku} is no token of «Sku»";
    EXPECT_EQ(Hint(*menu, "Копировать"), "Ctrl+C");
    EXPECT_EQ(Hint(*menu, "Вставить"), "Ctrl+V");
    EXPECT_EQ(Hint(*menu, "Удалить"), "") << "delete shows no key";
    EXPECT_EQ(Hint(*menu, "Убрать переменную «Номер»"), "");

    // Counted while the menu is open and before the choice, so only what the entry does can add to
    // it.
    const std::size_t steps = shell->Author().Document()->UndoCount();
    Choose(menu, "Убрать данные «Цена, руб»");
    // {Цена} gives way to the sample 99 and the rest of the value keeps its place, {sku} included.
    EXPECT_EQ(Stored(code)["barcodeValue"], "{Дата}-{Номер}-{sku}-99") << "the column's sample takes the token's place";
    std::vector<std::string> names;
    // The copy is kept in a local because the loop walks an array inside it; a temporary taken in
    // the loop's head could be gone before the first round.
    const Json after = Document();
    for (const Json& variable : after["variables"]) {
        names.push_back(variable["name"]);
    }
    // "Sku" stays although the barcode has no token for it: only the field that was taken out is
    // dropped, not every unused one.
    EXPECT_EQ(names, (std::vector<std::string>{"Номер", "Дата", "Sku"})) << "the column's field is used nowhere now";
    // Replacing the token and dropping the field count as one step, so one undo brings back both.
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
    EXPECT_EQ(shell->Data().Status().Message().toStdString(), "Поле «Цена, руб» убрано с этикетки. Отменить — Ctrl+Z.")
        << "the data panel's status area words it";
}

TEST_F(ShellObjectMenuTest, ALockedObjectLeavesOnlyCopyDuplicatePasteAndUnlock)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    document["variables"] = Variables({FieldMaking::NewField("counter", "Номер")});
    // The value holds a real token, so the entry that takes the variable out would be open to an
    // unlocked barcode; the lock is what closes it.
    const std::string code = Add(document, "code128", Frame(4, 4, 40, 15, {{"barcodeValue", "A{Номер}"}, {"locked", true}}));
    Load(document);

    QMenu* menu = RightClick(24, 10);
    ASSERT_NE(menu, nullptr);
    // Only the enabled entries are compared, since a locked object's menu may show others that
    // cannot be chosen.
    EXPECT_EQ(EnabledCaptions(*menu), (std::vector<std::string>{"Копировать", "Вставить", "Дублировать",
        "Разблокировать"}));
    EXPECT_EQ(Items(*menu).back()->text().toStdString(), "Разблокировать");
    EXPECT_EQ(Hint(*menu, "Разблокировать"), "Ctrl+Shift+L");

    Choose(menu, "Разблокировать");
    EXPECT_FALSE(Stored(code).value("locked", false));
    // The same click on the same object, now unlocked: the last entry turns from unlocking to
    // locking, and deleting is possible again.
    menu = RightClick(24, 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Items(*menu).back()->text().toStdString(), "Блокировать");
    EXPECT_TRUE(Item(*menu, "Удалить")->isEnabled());
    Close(menu);
}

TEST_F(ShellObjectMenuTest, TheBarcodeAndQrEntriesRunForTheObjectTheMenuWasOpenedFor)
{
    Start("mm");
    std::vector<std::string> edited;
    // Puts a recorder in the place of the barcode editor, so the choice opens no window and leaves
    // only the id it was called with. The id is taken by value, which keeps it alive inside the
    // coroutine.
    shell->CanvasMenu().SetBarcodeValueEditor([&edited](std::string id) -> QCoro::Task<> {
        edited.push_back(id);
        co_return;
    });
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string code = Add(document, "ean13", Frame(4, 4, 24, 15, {{"barcodeValue", "4600000000008"}}));
    const std::string qr = Add(document, "qr", Frame(34, 4, 15, 15, {{"barcodeValue", "https://ozon.ru"}}));
    Load(document);

    QMenu* menu = RightClick(16, 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu).front(), "Изменить штрихкод");
    // For an EAN-13 the second entry is already cut. For a QR code the template entry stands
    // there, as the second menu shows.
    EXPECT_EQ(Captions(*menu)[1], "Вырезать") << "a template only for a QR code";
    Choose(menu, "Изменить штрихкод");
    EXPECT_EQ(edited, std::vector<std::string>{code});

    menu = RightClick(41, 11);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu)[1], "Изменить по шаблону");
    Choose(menu, "Изменить по шаблону");
    QWidget* dialog = WaitForWindow(*shell, "qr-template");
    ASSERT_NE(dialog, nullptr) << "the template dialog opens for the QR code";
    // The dialog is cancelled before going on, so that it does not stand over the editor during
    // the next right click.
    ClickAndWaitClosed(*shell, *dialog, "qr-template.cancel", "qr-template");

    // Two selected objects: neither has the barcode entries.
    Select({code, qr});
    // The click is on the barcode, which belongs to the selection of two, so both stay selected
    // and the menu is for the pair.
    menu = RightClick(16, 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu).front(), "Вырезать");
    Close(menu);
}

TEST_F(ShellObjectMenuTest, AnEntryChosenAfterTheSelectionOrTheLabelChangedDoesNothing)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string box = Add(document, "rectangle", Frame(4, 4, 14, 10));
    Load(document);
    // The second box as a step of its own, for the undo to take away again.
    Json added = shell->Author().NewElement("rectangle");
    // Only the frame is overwritten; the element keeps the id it was made with, by which it is
    // selected below.
    added.update(Frame(30, 4, 14, 10));
    shell->Author().Edit([&](Json& edited) { edited["elements"].push_back(added); });
    Select({box, added["id"].get<std::string>()});

    QMenu* menu = RightClick(10, 8);
    ASSERT_NE(menu, nullptr);
    // Undone while the menu is still open, which takes away the second of the two boxes the menu
    // was opened for.
    shell->Author().History(false);
    Settle();
    ASSERT_EQ(SelectedIds(), std::vector<std::string>{box}) << "the undo narrowed the selection";
    // The first box is still there and still selected, but the menu stood for two, so the entry
    // must not delete the one that is left.
    Choose(menu, "Удалить");
    EXPECT_EQ(Document()["elements"].size(), 1U) << "the box the menu no longer stands for stays";

    menu = RightClick(10, 8);
    ASSERT_NE(menu, nullptr);
    // The same content is loaded again and the same box selected again, so nothing differs but the
    // loading itself. That alone makes the open menu stale.
    Load(Document());
    Select({box});
    Choose(menu, "Удалить");
    EXPECT_EQ(Document()["elements"].size(), 1U) << "the label was loaded again meanwhile";

    // Unchanged, the same entry does its work.
    Choose(RightClick(10, 8), "Удалить");
    // Shows that the two refusals above came from the changes in between and not from an entry
    // that never works.
    EXPECT_TRUE(Document()["elements"].empty());
}

TEST_F(ShellObjectMenuTest, OverAGuideTheGuideMenuActsOnThatGuide)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string box = Add(document, "rectangle", Frame(4, 4, 30, 20));
    const std::string first = Orvane::Core::GuidText::New();
    const std::string second = Orvane::Core::GuidText::New();
    // The first guide runs down the label at 20 mm across, through the box; the second runs across
    // it at 30 mm down, below the box.
    document["guides"] = Json::array({{{"id", first}, {"orientation", "vertical"}, {"positionMM", 20}},
        {{"id", second}, {"orientation", "horizontal"}, {"positionMM", 30}}});
    Load(document);
    Select({box});

    // On the vertical guide and 5 mm away from the horizontal one, so there is no doubt which
    // guide is meant.
    QMenu* menu = RightClick(20, 35);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), (std::vector<std::string>{"Изменить направляющую", "Закрепить направляющие",
        "Удалить направляющую", "Удалить все направляющие"}));
    EXPECT_EQ(EnabledCaptions(*menu), Captions(*menu));
    // Opening the menu has already selected the guide under the pointer and dropped the box; the
    // entries act on that guide.
    EXPECT_EQ(shell->Canvas().SelectedGuide(), first);
    EXPECT_TRUE(SelectedIds().empty()) << "the guide takes the selection, even over an object";
    Choose(menu, "Удалить направляющую");
    ASSERT_EQ(Document()["guides"].size(), 1U);
    // The guide that is left must be the horizontal one: the entry deletes the guide under the
    // click, not simply the first or the last.
    EXPECT_EQ(Document()["guides"][0]["id"], second);

    Choose(RightClick(50, 30), "Закрепить направляющие");
    EXPECT_TRUE(Document()["guidesLocked"].get<bool>());
    // A locked guide can still be reached by a right click; otherwise there would be no way to
    // unlock it from here.
    menu = RightClick(50, 30);
    ASSERT_NE(menu, nullptr);
    // While the guides are locked, changing and deleting them is closed and unlocking is the one
    // entry that can be chosen.
    EXPECT_EQ(EnabledCaptions(*menu), std::vector<std::string>{"Разблокировать направляющие"});
    Choose(menu, "Разблокировать направляющие");
    EXPECT_FALSE(Document()["guidesLocked"].get<bool>());

    // Stale once another guide is the selected one.
    menu = RightClick(50, 30);
    ASSERT_NE(menu, nullptr);
    // Dropping the guide selection under an open menu makes it stale. Even the entry that deletes
    // all guides, and so names no single one, must then do nothing.
    shell->Canvas().DeselectGuide();
    Choose(menu, "Удалить все направляющие");
    EXPECT_EQ(Document()["guides"].size(), 1U);
}

TEST_F(ShellObjectMenuTest, TheMenuKeyOpensTheSelectionsMenuAtItsCentre)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // Spans 4 to 34 mm across and 4 to 24 mm down, so its centre is at (19, 14). The smaller box
    // and the guide below are placed to meet exactly there.
    const std::string under = Add(document, "rectangle", Frame(4, 4, 30, 20));
    // On top of the selected one's centre, and a guide through it: neither is what the key asks about.
    Add(document, "rectangle", Frame(16, 11, 6, 6));
    document["guides"] = Json::array({{{"id", Orvane::Core::GuidText::New()}, {"orientation", "vertical"}, {"positionMM", 19}}});
    Load(document);
    Select({under});

    QMenu* menu = MenuKey();
    ASSERT_NE(menu, nullptr) << "the key opens the menu though it has no pointer position";
    // A right click at that point would have gone to the small box or the guide; the key keeps to
    // what is selected.
    EXPECT_EQ(SelectedIds(), std::vector<std::string>{under});
    EXPECT_FALSE(shell->Canvas().SelectedGuide().has_value());
    EXPECT_EQ(Captions(*menu).front(), "Вырезать");
    const QPoint centre = shell->Canvas().mapToGlobal(shell->Canvas().ToScreen(19, 14).toPoint());
    // The two pixels allow for rounding between millimetres, canvas positions and the screen.
    EXPECT_LE((menu->pos() - centre).manhattanLength(), 2) << "at the selection's centre";
    Close(menu);

    Select({});
    menu = MenuKey();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Captions(*menu), std::vector<std::string>{"Вставить"});
    const Tamsel::PaperCanvas& canvas = shell->Canvas();
    // The centre is that of the part of the canvas in view, not of the label or of the whole
    // canvas widget.
    const QPoint viewCentre = canvas.mapToGlobal(QRectF(canvas.ViewportOrigin(), canvas.ViewportSize()).center().toPoint());
    EXPECT_LE((menu->pos() - viewCentre).manhattanLength(), 2) << "nothing selected: at the view's centre";
    Close(menu);
    // Checked after closing, so it covers both the opening of the menu and the Escape that ended
    // it.
    EXPECT_EQ(SelectedIds(), std::vector<std::string>{}) << "nothing under the view's centre got selected";
}

}
