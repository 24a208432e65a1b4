// The layers list of the main window: its key and when it rebuilds, what a row shows, selection
// marks, clicks with Ctrl and Shift by real pointer and key input, the hide and lock buttons as one
// undo step each, and rows of an earlier build or another tab that do nothing.
#include "LayersListFixture.h"

#include "support/ThousandElementLabel.h"

#include "core/services/TamselError.h"

#include <QBuffer>
#include <QImage>

#include <optional>

namespace LayersListTests {

using LayersListFixture::FiveElements;
using Orvane::Core::Json;
using Tamsel::UButton;
using TestSupport::Element;
using TestSupport::Guid;
using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::Text;

// Adds nothing to the fixture; the separate name keeps these tests a suite of their own.
class LayersListTest : public LayersListFixture::LayersListFixture {};

// A picture element holding a small PNG.
Json Picture(int n)
{
    // Encoded in memory, so the test needs no image file.
    QImage pixels(4, 4, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    Json element = Element(n, "image", 1, 1, 5, 5);
    element["imageBase64"] = png.toBase64().toStdString();
    element["imageMime"] = "image/png";
    return element;
}

TEST_F(LayersListTest, WithoutADocumentTheKeyNamesNoneAndThereAreNoRows)
{
    // The first refresh reports a rebuild even though there is nothing to show.
    EXPECT_TRUE(list->Refresh(""));
    // The key is the workspace, the document's id or "none", and the elements' signatures, joined
    // by "|". Here the first and the last are empty.
    EXPECT_EQ(list->Key(), "|none|");
    EXPECT_EQ(list->DocumentId(), "none");
    EXPECT_EQ(list->Count(), 0U);
    EXPECT_TRUE(panel->Keys().empty());
    // The same key again, so nothing is rebuilt.
    EXPECT_FALSE(list->Refresh(""));

    // The workspace is part of the key, so a change of tab alone rebuilds.
    EXPECT_TRUE(list->Refresh("tab7"));
    EXPECT_EQ(list->Key(), "tab7|none|");
}

TEST_F(LayersListTest, ClosingTheDocumentEmptiesTheList)
{
    Open(FiveElements());
    ASSERT_EQ(list->Count(), 5U);
    // Closing goes to the session directly, so the engine's subscribers are told by hand, as in
    // Open.
    engine.Document()->Close();
    engine.Notify();
    Settle();
    EXPECT_EQ(list->Key(), "tab1|none|");
    EXPECT_EQ(list->Count(), 0U);
    // The row controls are gone as well, not just the list's entries.
    EXPECT_EQ(panel->CreatedCount(), 0U);
}

TEST_F(LayersListTest, TheKeyJoinsTheSignaturesAndTheRowsShowTheTopmostFirst)
{
    Json label = Label(100, 60, {Rectangle(1, 5, 5, 10, 10), Text(2, 20, 5, 20, 8)});
    label["elements"][0]["locked"] = true;
    label["elements"][1]["hidden"] = true;
    label["elements"][1]["groupID"] = Guid(700);
    Open(label);

    // A signature is the element's id, name, locked flag, hidden flag and group. Element 1, named
    // "1" and locked, gives its id and "1TrueFalse"; element 2 is hidden and grouped, so
    // "2FalseTrue" is followed by the group's id. Without a group nothing follows the flags.
    EXPECT_EQ(list->Key(), "tab1|" + Guid(900) + "|" + Guid(1) + "1TrueFalse|" + Guid(2) + "2FalseTrue" + Guid(700));
    EXPECT_EQ(list->DocumentId(), Guid(900));
    // The key keeps the document's order while the rows reverse it: the last element lies on top
    // and has the first row.
    EXPECT_EQ(panel->Keys(), (std::vector<std::string> {RowId(2), RowId(1)}));
    ASSERT_EQ(list->Count(), 2U);
    EXPECT_EQ(list->ElementId(0), Guid(2));

    UButton* row = Row(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Ziver(), "1");
    EXPECT_EQ(row->Descriptor().Family, "row");
    EXPECT_EQ(row->Descriptor().Role, "contentRow");
    EXPECT_EQ(row->height(), 28);
    // The panel counts rows from the top, so element 1 of two is at index 1.
    EXPECT_EQ(panel->Row(1), row);
}

TEST_F(LayersListTest, EachKindHasItsIcon)
{
    // Linear and matrix barcodes share one icon, so both are tried.
    const struct {
        Json Item;
        const char* Icon;
    } cases[] = {
        {Rectangle(1, 1, 1, 5, 5), "rectangle"},
        {Element(2, "oval", 1, 1, 5, 5), "oval"},
        {Element(3, "line", 1, 1, 5, 1), "line"},
        {Text(4, 1, 1, 20, 5), "text"},
        {Element(5, "ziverFill", 0, 0, 100, 60), "background-diagonal-fill"},
        {Picture(6), "image"},
        {TestSupport::Barcode(7, "code128", 1, 10, 40, 15), "barcode"},
        {TestSupport::Barcode(8, "dataMatrix", 50, 10, 15, 15), "barcode"},
    };
    std::vector<Json> elements;
    for (const auto& entry : cases) {
        elements.push_back(entry.Item);
    }
    Open(Label(100, 60, elements));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.Icon);
        // The default name is the element's number, which leads back to its row.
        UButton* row = Row(std::stoi(entry.Item["name"].get<std::string>()));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Icon(), std::optional<std::string>(entry.Icon));
    }
}

TEST_F(LayersListTest, TheAccessoriesSitAtTheRightEndAndShowTheFlags)
{
    Json label = FiveElements();
    label["elements"][0]["locked"] = true;
    label["elements"][1]["hidden"] = true;
    Open(label);

    // The lock is dimmed while it is off, the eye while the object is hidden. Element 1 is locked,
    // element 2 is hidden, and element 3 has neither flag and shows the defaults.
    struct Case {
        int N;
        const char* LockIcon;
        double LockOpacity;
        const char* EyeIcon;
        double EyeOpacity;
    };
    for (const Case& c : {Case {1, "lock-filled", 1, "visible", 1}, Case {2, "unlock", 0.45, "hidden", 0.4},
             Case {3, "unlock", 0.45, "visible", 1}}) {
        SCOPED_TRACE(c.N);
        UButton* row = Row(c.N);
        UButton* lock = Lock(c.N);
        UButton* eye = Visibility(c.N);
        // Checked together, because everything below dereferences all three.
        ASSERT_TRUE(row && lock && eye);
        EXPECT_EQ(lock->parentWidget(), row);
        EXPECT_EQ(lock->Icon(), std::optional<std::string>(c.LockIcon));
        EXPECT_DOUBLE_EQ(Opacity(*lock), c.LockOpacity);
        EXPECT_EQ(eye->Icon(), std::optional<std::string>(c.EyeIcon));
        EXPECT_DOUBLE_EQ(Opacity(*eye), c.EyeOpacity);
        EXPECT_EQ(lock->Ziver(), "Заблокировать / разблокировать слой");
        EXPECT_EQ(eye->Ziver(), "Скрыть / показать слой");
        for (UButton* accessory : {lock, eye}) {
            EXPECT_EQ(accessory->Descriptor().Family, "icon");
            EXPECT_EQ(accessory->Descriptor().Role, "layerAccessory");
            EXPECT_EQ(accessory->size(), QSize(22, 20));
            // Centred in the row: (28 - 20) / 2 = 4.
            EXPECT_EQ(accessory->y(), 4);
        }
        // The eye ends 4 pixels before the row's right edge. The lock ends 28 before it: that
        // margin of 4, the eye's width of 22 and a gap of 2.
        EXPECT_EQ(row->width() - (eye->x() + eye->width()), 4);
        EXPECT_EQ(row->width() - (lock->x() + lock->width()), 28);
    }
}

TEST_F(LayersListTest, AGroupedRowTellsItsGroupAndSize)
{
    Json label = FiveElements();
    // Indexes 1 and 3 are elements 2 and 4, so the group counts two objects.
    for (const int index : {1, 3}) {
        label["elements"][index]["groupID"] = Guid(700);
    }
    Open(label);

    const QString group = QString::fromStdString(Guid(700));
    // The tooltip starts with the element's name, which is its number here; the accessible
    // description leaves the name out.
    EXPECT_EQ(Row(2)->toolTip(), "2 · Группа: " + group + " · объектов: 2");
    EXPECT_EQ(Row(2)->accessibleDescription(), "Группа " + group + ", объектов: 2");
    EXPECT_EQ(Row(4)->toolTip(), "4 · Группа: " + group + " · объектов: 2");
    // Outside a group both texts stay empty.
    EXPECT_TRUE(Row(1)->toolTip().isEmpty());
    EXPECT_TRUE(Row(1)->accessibleDescription().isEmpty());
}

TEST_F(LayersListTest, WhatTheRowsShowRebuildsThemAndAMoveOnlyMovesTheMarks)
{
    // Only what enters the signature may rebuild. Position and size are not part of it, so moving
    // an object on the canvas does not cost new rows.
    const struct {
        const char* Change;
        std::function<void(Json&)> Mutation;
        bool Rebuilds;
    } cases[] = {
        {"rename", [](Json& e) { e["name"] = "Цена"; }, true},
        {"lock", [](Json& e) { e["locked"] = true; }, true},
        {"hide", [](Json& e) { e["hidden"] = true; }, true},
        {"regroup", [](Json& e) { e["groupID"] = Guid(701); }, true},
        {"move", [](Json& e) { e["xMM"] = 50.0; }, false},
        {"resize", [](Json& e) { e["widthMM"] = 30.0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Change);
        Open(FiveElements());
        // Selected beforehand, so that the end of the case can tell whether the mark survives a
        // rebuild.
        engine.Select(Guid(3));
        // A QPointer turns null when its widget is deleted, which tells a new row from a kept one.
        const QPointer<UButton> before = Row(3);
        const std::string key = list->Key();
        // Opening and selecting have already added entries; only the edit's refresh is to be
        // judged.
        rebuilds.clear();

        engine.Edit([&](Json& document) { c.Mutation(document["elements"][2]); });
        Settle();
        ASSERT_EQ(rebuilds.size(), 1U);
        EXPECT_EQ(rebuilds[0], c.Rebuilds);
        // The key and the rebuild must agree: a changed key without new rows would leave old names
        // or icons on screen.
        EXPECT_EQ(list->Key() != key, c.Rebuilds);
        // A rebuild makes new rows; otherwise the rows stay the controls they were.
        EXPECT_EQ(before.isNull(), c.Rebuilds);
        ASSERT_NE(Row(3), nullptr);
        EXPECT_TRUE(Row(3)->Selected());
    }
}

TEST_F(LayersListTest, TheMarksFollowTheSelectionOnMadeAndLaterMadeRows)
{
    Open(TestSupport::ThousandElementLabel());
    ASSERT_EQ(list->Count(), 1000U);
    // A thousand rows of 28 pixels are 28000 pixels high, and the viewport shows 400 of them.
    ASSERT_LT(panel->CreatedCount(), 100U) << "only the rows near the viewport are made";

    engine.SelectSet(Guids({1000, 998}));
    // No Settle is needed: the marks change during the engine's notification.
    EXPECT_TRUE(Row(1000)->Selected());
    EXPECT_FALSE(Row(999)->Selected());
    EXPECT_TRUE(Row(998)->Selected());
    engine.Select(Guid(999));
    EXPECT_FALSE(Row(1000)->Selected());
    EXPECT_TRUE(Row(999)->Selected());
    // Opening built the rows once; the two selections refreshed the list without a rebuild.
    EXPECT_EQ(rebuilds, (std::vector<bool> {true, false, false}));

    // Element 3 is the third row from the end: made only once scrolled to, already marked.
    engine.Select(Guid(3));
    // Its row is far below the viewport, so there is no control to mark yet.
    EXPECT_EQ(Row(3), nullptr);
    // Rows count from the top, so element n of 1000 is at index 1000 - n: 3 is at 997.
    panel->Reveal(997);
    Settle();
    ASSERT_NE(Row(3), nullptr);
    EXPECT_TRUE(Row(3)->Selected());
    EXPECT_FALSE(Row(4)->Selected());
}

TEST_F(LayersListTest, ClicksSelectPlainToggleWithCtrlAndRangeWithShift)
{
    Open(FiveElements());

    // A plain click selects the row alone and makes it both the primary and the anchor of a later
    // range.
    Click(Row(4));
    EXPECT_EQ(Selected(), Guids({4}));
    EXPECT_EQ(engine.PrimaryId(), Guid(4));
    EXPECT_TRUE(Row(4)->Selected());

    Click(Row(2), Qt::ControlModifier);
    EXPECT_EQ(Selected(), Guids({2, 4}));
    // The row added last is the primary, whatever its place in the list.
    EXPECT_EQ(engine.PrimaryId(), Guid(2));

    // Off again: the primary becomes the first selected row from the top.
    Click(Row(2), Qt::ControlModifier);
    EXPECT_EQ(Selected(), Guids({4}));
    EXPECT_EQ(engine.PrimaryId(), Guid(4));
    // Ctrl moved the anchor to 2: the range goes from there.
    Click(Row(1), Qt::ShiftModifier);
    // Shift replaces the selection with the range, so 4 is no longer in it.
    EXPECT_EQ(Selected(), Guids({1, 2}));

    // From the anchor (4) down to 1 in the order of the rows: 4, 3, 2, 1.
    Click(Row(4));
    Click(Row(1), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), Guids({1, 2, 3, 4}));
    // The clicked end of the range becomes the primary, not the anchor.
    EXPECT_EQ(engine.PrimaryId(), Guid(1));
    // The anchor stays where the last plain or Ctrl click was.
    Click(Row(5), Qt::ShiftModifier);
    // Measured from 4 again, the range is 4 to 5, and 1 to 3 drop out.
    EXPECT_EQ(Selected(), Guids({4, 5}));

    Click(Row(1));
    Click(Row(2), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Selected(), Guids({1, 2}));
    // Ctrl adds 4 to {1, 2} and moves the anchor there, so the next range is 4 to 5 and joins what
    // is selected.
    Click(Row(4), Qt::ControlModifier);
    Click(Row(5), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Selected(), Guids({1, 2, 4, 5})) << "Ctrl-Shift adds the range to what is selected";
    // Each action run through the list's first callback must have called the second one once.
    EXPECT_EQ(applied, runs) << "pending inspector input is applied before every click";
    EXPECT_TRUE(failures.empty());
}

TEST_F(LayersListTest, ShiftStartsFromTheCanvasSelectionAndTheModifiersAreUsedOnce)
{
    Open(FiveElements());
    // Leaves the anchor at 5, which the canvas selection has to override.
    Click(Row(5));
    // The canvas chose 2 meanwhile: it anchors the range.
    engine.Select(Guid(2));
    Click(Row(4), Qt::ShiftModifier);
    // From the old anchor 5 the range would have been 4 to 5.
    EXPECT_EQ(Selected(), Guids({2, 3, 4}));

    // The next click of the row without a press of its own (as an automation client gives) is
    // plain again: the press's Ctrl was used up.
    Click(Row(1), Qt::ControlModifier);
    EXPECT_EQ(Selected(), Guids({1, 2, 3, 4}));
    // click() fires the button without a mouse press. Had Ctrl been remembered, this would take 1
    // off and leave {2, 3, 4}.
    Row(1)->click();
    Settle();
    EXPECT_EQ(Selected(), Guids({1}));
}

TEST_F(LayersListTest, EnterAndSpaceCarryTheirModifiersToTheClick)
{
    Open(FiveElements());
    // Key events go to the row itself, and focus is put there first, as a user tabbing to it would
    // have it.
    Row(5)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Row(5), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Selected(), Guids({5}));

    Row(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Row(3), Qt::Key_Space, Qt::ShiftModifier);
    Settle();
    // Enter on 5 set the anchor just as a click does, so the range is 3 to 5.
    EXPECT_EQ(Selected(), Guids({3, 4, 5}));

    Row(4)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Row(4), Qt::Key_Space, Qt::ControlModifier);
    Settle();
    // Ctrl toggles: 4 was selected and comes off.
    EXPECT_EQ(Selected(), Guids({3, 5}));

    // Enter activates the row with its modifiers as well, on the main keys and the keypad.
    Row(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Row(1), Qt::Key_Return, Qt::ControlModifier);
    Settle();
    // Ctrl adds 1 and makes it the anchor for the next range.
    EXPECT_EQ(Selected(), Guids({1, 3, 5}));
    Row(3)->setFocus(Qt::TabFocusReason);
    // Qt reports the keypad's Enter with KeypadModifier, which must not keep Shift from being
    // recognised.
    QTest::keyClick(Row(3), Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(Selected(), Guids({1, 2, 3}));
}

TEST_F(LayersListTest, TheAccessoriesFlipTheirFlagOnThatElementAsOneUndoStep)
{
    const struct {
        const char* Accessory;
        const char* Flag;
    } cases[] = {{".visibility", "hidden"}, {".lock", "locked"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Accessory);
        Open(FiveElements());
        // Two other elements are selected, so a button that acted on the selection instead of its
        // own row would show.
        engine.SelectSet(Guids({1, 2}));
        const std::size_t steps = engine.Document()->UndoCount();
        // `applied` runs on over the cases, so each click is measured against its value here.
        const int appliedBefore = applied;

        // Found by id each time: the flag is part of the key, so the click replaces the row and
        // its buttons.
        Click(Control(RowId(4) + c.Accessory));
        EXPECT_TRUE(FlagOf(ElementOf(4), c.Flag));
        EXPECT_FALSE(FlagOf(ElementOf(1), c.Flag)) << "the selection is not what changes";
        EXPECT_FALSE(FlagOf(ElementOf(2), c.Flag));
        EXPECT_EQ(engine.Document()->UndoCount(), steps + 1);
        // The press on a button must not reach the row and select it.
        EXPECT_EQ(Selected(), Guids({1, 2}));
        EXPECT_EQ(applied, appliedBefore + 1);

        // The rebuilt row's button turns it back.
        Click(Control(RowId(4) + c.Accessory));
        EXPECT_FALSE(FlagOf(ElementOf(4), c.Flag));
        EXPECT_EQ(engine.Document()->UndoCount(), steps + 2);
        // Undoes the second click only, so the flag set by the first is back.
        engine.History(false);
        EXPECT_TRUE(FlagOf(ElementOf(4), c.Flag));
        EXPECT_TRUE(failures.empty());
    }
}

TEST_F(LayersListTest, RowsOfAnotherTabOrAnEarlierBuildDoNothing)
{
    Open(FiveElements());
    // Kept as pointers, since later a look-up by id has to find the new rows instead.
    const QPointer<UButton> row = Row(2);
    const QPointer<UButton> lock = Lock(2);
    const QPointer<UButton> eye = Visibility(2);
    // Keeps the first session reachable for its undo count after the engine has moved to the
    // second.
    const std::shared_ptr<Tamsel::DocumentSession> first = engine.Document();

    // Another tab becomes current; the window has not refreshed yet.
    following = false;
    auto second = std::make_shared<Tamsel::DocumentSession>(TestSupport::SharedShaper());
    Json other = FiveElements();
    // Only the document's id differs; the element ids are the same. A stale row that looked for
    // its element alone would find one in the second document and change it.
    other["id"] = Guid(901);
    second->New(other, false);
    engine.Activate(second);
    // The old controls must still exist, or the clicks below would prove nothing.
    ASSERT_TRUE(row && lock && eye);
    Click(lock);
    Click(eye);
    Click(row);
    EXPECT_EQ(first->UndoCount(), 0U);
    EXPECT_EQ(second->UndoCount(), 0U);
    EXPECT_FALSE(FlagOf(ElementOf(2), "locked"));
    EXPECT_TRUE(Selected().empty());
    // The pending input would land in the document that is active now, not in the one the row
    // belongs to.
    EXPECT_EQ(applied, 0) << "a stale row does not even apply the inspector input";
    EXPECT_TRUE(failures.empty());

    // The refresh builds the other tab's rows, which act.
    EXPECT_TRUE(list->Refresh(workspace));
    Settle();
    // The document's id is part of the key, so the refresh counted as a rebuild.
    EXPECT_EQ(list->DocumentId(), Guid(901));
    EXPECT_TRUE(row.isNull());
    Click(Lock(2));
    EXPECT_TRUE(FlagOf(ElementOf(2), "locked"));
}

TEST_F(LayersListTest, ARowOfAnotherWorkspaceOrAReplacedBuildDoesNothing)
{
    std::string active = workspace;
    // The list asks this for the active workspace when a row is used, so a tab change counts even
    // before any refresh.
    list->WatchWorkspace([&active] { return active; });
    Open(FiveElements());
    active = "tab2";
    Click(Row(3));
    EXPECT_TRUE(Selected().empty());
    // Back on the first tab, so that only the age of the build can stop the next click.
    active = workspace;

    // A rename rebuilds; the old row lingers until deleted later.
    const QPointer<UButton> old = Row(3);
    // The refresh is called by hand here, without the Settle that would delete the old row.
    following = false;
    // Another element's name is enough: the key covers all elements, so row 3 is replaced too.
    engine.Edit([](Json& document) { document["elements"][0]["name"] = "Новое"; });
    list->Refresh(workspace);
    ASSERT_FALSE(old.isNull());
    // Clicked through the kept pointer, since its id now belongs to the new row.
    old->click();
    EXPECT_TRUE(Selected().empty());
    // Sends the deferred deletion the old row was waiting for.
    Settle();
    EXPECT_TRUE(old.isNull());
}

TEST_F(LayersListTest, InputAppliedBeforeTheClickMayRebuildTheRows)
{
    Open(FiveElements());
    // The inspector's pending name lands first; the click still selects its element.
    applyFields = [this] { engine.Edit([](Json& document) { document["elements"][2]["name"] = "Из поля"; }); };
    // The edit replaces the row while its own click is being handled, so the click has to go on by
    // the element's id and not by the control.
    Click(Row(3));
    EXPECT_EQ(Selected(), Guids({3}));
    EXPECT_EQ(Row(3)->Ziver(), "Из поля");
    EXPECT_TRUE(Row(3)->Selected());

    // Input that removes the element: the click is refused with the list's text, shown by the window.
    applyFields = [this] {
        // Index 3 is element 4, the one about to be clicked.
        engine.Edit([](Json& document) { document["elements"].erase(document["elements"].begin() + 3); });
    };
    Click(Row(4));
    ASSERT_EQ(failures.size(), 1U);
    // Rethrown to check the type as well: another exception would pass the catch and fail the
    // test.
    try {
        std::rethrow_exception(failures[0]);
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Набор уже недоступен");
    }
    // The refused click leaves the earlier selection as it was.
    EXPECT_EQ(Selected(), Guids({3}));
}

TEST_F(LayersListTest, TheListForgetsTheDescriptorsOfRowsThatAreGone)
{
    Open(FiveElements());
    // Shows that the entry exists at first; otherwise its absence at the end would mean nothing.
    ASSERT_NE(styles.CatalogueEntry(RowId(5) + ".lock"), nullptr);
    const std::string before = list->Key();
    // The topmost element goes: the new key is the start of the old one.
    engine.Edit([](Json& document) { document["elements"].erase(document["elements"].begin() + 4); });
    Settle();
    // The last "|" starts the signature of element 5, so cutting there gives the key of the other
    // four. A comparison of beginnings only would miss this change.
    EXPECT_EQ(list->Key(), before.substr(0, before.rfind('|')));
    EXPECT_EQ(list->Count(), 4U);
    EXPECT_EQ(styles.CatalogueEntry(RowId(5)), nullptr);
    EXPECT_EQ(styles.CatalogueEntry(RowId(5) + ".lock"), nullptr);
    // Only the removed row's entries go; the rows that remain keep theirs.
    EXPECT_NE(styles.CatalogueEntry(RowId(4)), nullptr);
}

}
