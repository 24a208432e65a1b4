// The style service's catalogue and live bindings, pruning of rebuilt lists, theme switches and the
// order of precedence in which a style value is resolved.
#include "StyleEngineFixture.h"

#include "appearance/elements/ISelectableButton.h"
#include "core/services/TamselError.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Tamsel::InterfaceStyles;
using Tamsel::PaintValue;

// The tests start with the draft previewed, so what Set and Group write is seen by the next
// Resolved call without being saved. A test about the saved profile switches previewing off
// itself.
class StyleResolutionTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        styles.SetPreviewDraft(true);
    }

    // A value of the draft, which resolution reads while previewing.
    void Set(const std::string& target, const std::string& part, const std::string& state, const std::string& property,
        double number, const std::string& theme = "Dark")
    {
        // The key puts the theme first while Set takes it last, with Dark as the default. After
        // SetTheme("Light") a test has to pass "Light" as well, or its value lies under a theme
        // that is not being resolved.
        styles.EditDraft().Values[InterfaceStyles::Key(theme, target, part, state, property)] = PaintValue::Num(number);
    }

    // Values of a group are stored under the target "@" plus its id, so Group("g1", ...) goes
    // together with Set("@g1", ...). The name is what turns up in a resolved source, as in
    // "Группа: Кнопки".
    void Group(const std::string& id, const std::string& name, const std::vector<std::string>& members)
    {
        styles.EditDraft().Groups[id] = Tamsel::StyleGroup {id, name, "button"};
        for (const std::string& member : members) {
            // Membership is kept per theme, and these entries are for Dark alone: once a test
            // switches to Light, the group no longer counts for the member.
            styles.EditDraft().Membership["Dark|" + member] = id;
        }
    }

    // Pairs the number with the source text, so a test sees which rule won and not just what it
    // gave. A value that holds no number comes back as -1, which none of the tests uses as a style
    // value.
    std::pair<double, std::string> Resolved(const std::string& id, const std::string& part, const std::string& state,
        const std::string& property) const
    {
        const auto* descriptor = styles.CatalogueEntry(id);
        EXPECT_NE(descriptor, nullptr) << id;
        auto [value, source] = styles.Resolve(*descriptor, part, state, property);
        return {value.Number().value_or(-1), source};
    }
};

TEST_F(StyleResolutionTest, OwnValueSharedOwnerGroupAndBuiltInInOrder)
{
    Shown("w.owner", "button");
    Shown("w.element", "button");
    styles.Find("w.element")->SetStyleOwner(styles, "w.owner");
    Group("g1", "Кнопки", {"w.element"});
    defaults.values[InterfaceStyles::Key("Dark", "w.element", "border", "normal", "color")] = PaintValue::Num(9);

    // Three candidates for one property, each with its own number, so the result names the winner.
    // They are then taken away from the strongest down: 1 is the element's own, 2 the owner's, 3
    // the group's.
    Set("w.element", "backing", "normal", "color", 1);
    Set("w.owner", "backing", "normal", "color", 2);
    Set("@g1", "backing", "normal", "color", 3);
    EXPECT_EQ(Resolved("w.element", "backing", "normal", "color"), std::pair(1.0, std::string("Локально: w.element")));

    // Without the element's own value the owner's 2 wins over the group's 3. The source nests: the
    // owner's prefix comes first, then the source the owner itself resolved from.
    styles.EditDraft().Values.erase(InterfaceStyles::Key("Dark", "w.element", "backing", "normal", "color"));
    EXPECT_EQ(Resolved("w.element", "backing", "normal", "color"),
        std::pair(2.0, std::string("Общий владелец: w.owner · Локально: w.owner")));

    // The group still holds 3 for this key, yet it is not reached: an owner that has the part and
    // state ends the search even when it has nothing but a built-in value to offer.
    styles.EditDraft().Values.erase(InterfaceStyles::Key("Dark", "w.owner", "backing", "normal", "color"));
    EXPECT_EQ(Resolved("w.element", "backing", "normal", "color").second,
        "Общий владелец: w.owner · Исходное оформление · ") << "the owner answers with its built-in value";

    Set("@g1", "border", "normal", "color", 3);
    Set("w.owner", "border", "hover", "visible", 4);
    // "focus" is no state of the owner's border: the owner is passed over.
    Set("@g1", "border", "focus", "color", 5);
    // The neighbouring 3 (the group's normal state) and 4 (the owner's hover) are decoys: a lookup
    // that slipped into another state or property would not return 5.
    EXPECT_EQ(Resolved("w.element", "border", "focus", "color"), std::pair(5.0, std::string("Группа: Кнопки")));

    // Just the group record is erased. The membership entry and the values under "@g1" stay in the
    // draft, so resolution has to check that the group itself still exists.
    styles.EditDraft().Groups.erase("g1");
    EXPECT_EQ(Resolved("w.element", "border", "focus", "color").second, "Исходное оформление · ")
        << "a membership of a group that is gone counts for nothing";
}

// The counterpart of the owner that ends the search with a built-in value: a caption does not
// answer for a backing, so the search moves on and the group's 3 is taken.
TEST_F(StyleResolutionTest, ACaptionOwnerIsPassedOverForABacking)
{
    Shown("w.caption", "caption");
    Shown("w.element", "button");
    styles.Find("w.element")->SetStyleOwner(styles, "w.caption");
    Group("g1", "Кнопки", {"w.element"});
    Set("@g1", "backing", "normal", "color", 3);
    EXPECT_EQ(Resolved("w.element", "backing", "normal", "color"), std::pair(3.0, std::string("Группа: Кнопки")));
}

TEST_F(StyleResolutionTest, TextAndFontOfTheNormalStateAreInherited)
{
    // Nesting the widgets gives the catalogue its parent chain, name to row to panel, which is the
    // path the inheritance walk climbs.
    auto* panel = Shown("w.panel", "panel");
    auto* row = Shown("w.panel.row", "row", panel);
    Shown("w.panel.row.name", "field", row);
    Set("w.panel", "text", "normal", "color", 7);
    Set("w.panel", "font", "normal", "size", 15);
    Set("w.panel", "text", "hover", "color", 8);

    // Neither the name nor the row has a text colour, so the walk passes the row and takes 7 from
    // the panel.
    EXPECT_EQ(Resolved("w.panel.row.name", "text", "normal", "color"), std::pair(7.0, std::string("Родитель: w.panel")));
    EXPECT_EQ(Resolved("w.panel.row.name", "text", "hover", "color").second, "Исходное оформление · ")
        << "only the normal state inherits";
    Set("w.panel.row", "font", "normal", "size", 16);
    EXPECT_EQ(Resolved("w.panel.row.name", "font", "normal", "size"), std::pair(16.0, std::string("Родитель: w.panel.row")))
        << "the nearest ancestor wins";

    // The row's own 16 is removed and its group given 17. The panel still has 15, so 17 shows that
    // an ancestor's group is asked before the walk climbs further.
    Group("g2", "Строки", {"w.panel.row"});
    styles.EditDraft().Values.erase(InterfaceStyles::Key("Dark", "w.panel.row", "font", "normal", "size"));
    Set("@g2", "font", "normal", "size", 17);
    EXPECT_EQ(Resolved("w.panel.row.name", "font", "normal", "size"),
        std::pair(17.0, std::string("Группа родителя: Строки")));

    // The draft values so far belong to Dark, so the panel's are written again for Light. The
    // row's group membership is for Dark too, which is why the font size below is the panel's 15
    // and not the group's 17.
    styles.SetTheme("Light");
    Set("w.panel", "text", "normal", "color", 7, "Light");
    Set("w.panel", "font", "normal", "size", 15, "Light");
    EXPECT_EQ(Resolved("w.panel.row.name", "text", "normal", "color").second, "Исходное оформление · ")
        << "a field inherits no text colour in the light theme";
    EXPECT_EQ(Resolved("w.panel.row.name", "font", "normal", "size").first, 15.0);
    EXPECT_EQ(Resolved("w.panel.row", "text", "normal", "color").first, 7.0) << "a row still does";
}

TEST_F(StyleResolutionTest, ACycleOfParentsEndsTheWalkWithTheBuiltInValue)
{
    // Two controls under one id, the second inside the first: the inner one shown last leaves the
    // catalogue with a → b and b → a.
    auto* outer = new BoundWidget::BoundWidget(styles, "w.a", "panel", &window);
    auto* middle = new BoundWidget::BoundWidget(styles, "w.b", "panel", outer);
    auto* inner = new BoundWidget::BoundWidget(styles, "w.a", "panel", middle);
    outer->show();
    // Showing the outer control shows its children as well, so the inner one is hidden and shown
    // once more to make it the last to claim "w.a".
    inner->hide();
    inner->show();
    // Both links are asserted first: without a real cycle the final expectation would hold for the
    // wrong reason.
    ASSERT_EQ(styles.CatalogueEntry("w.a")->Parent, "w.b");
    ASSERT_EQ(styles.CatalogueEntry("w.b")->Parent, "w.a");
    Shown("w.c", "panel", nullptr);
    // A copy is edited, so the catalogue keeps its own entry for "w.c". From the copy the walk
    // goes w.c, w.a, w.b and back to w.a, where it has to stop instead of going round for ever.
    auto descriptor = *styles.CatalogueEntry("w.c");
    descriptor.Parent = "w.a";
    EXPECT_EQ(styles.Resolve(descriptor, "text", "normal", "color").second, "Исходное оформление · ");
}

// A selected row button and the accessory icon inside it.
class SelectedRow final : public BoundWidget::BoundWidget, public Tamsel::ISelectableButton {
public:
    // The id is fixed, so tests set values under "w.list.row" and can have just one such row
    // visible at a time.
    SelectedRow(Tamsel::InterfaceStyles& styles, QWidget* parent, const std::string& role)
        : BoundWidget(styles, "w.list.row", "row", parent, role)
    {
    }
    bool Selected() const override { return selected; }
    // Stays "selectedHover" even after a test clears the selected flag. A changed result is then
    // down to Selected() and not to a different paint state.
    std::string PaintState() const override { return "selectedHover"; }
    bool selected = true;
};

TEST_F(StyleResolutionTest, AnAccessoryOfASelectedRowTakesTheRowsTextColour)
{
    auto* row = new SelectedRow(styles, &window, "");
    row->show();
    Shown("w.list.row.more", "icon", row, "rowAccessory");
    Set("w.list.row", "text", "selectedHover", "color", 6);

    // The icon is asked for its own "hover", but the 6 is stored under the row's "text" in
    // "selectedHover": part and state are both translated to the row's before the lookup.
    EXPECT_EQ(Resolved("w.list.row.more", "icon", "hover", "color"),
        std::pair(6.0, std::string("От строки: w.list.row · Локально: w.list.row")));
    // A disabled accessory keeps its own look although the row is still selected.
    EXPECT_EQ(Resolved("w.list.row.more", "icon", "disabled", "color").second, "Исходное оформление · rowAccessory");
    row->selected = false;
    EXPECT_EQ(Resolved("w.list.row.more", "icon", "hover", "color").second, "Исходное оформление · rowAccessory");
}

// In "normal" a caption follows its row if the row has a value of its own. In "hover" even the
// row's built-in value is enough, except for a content row. For a content or format row without a
// value, "selected" and "inactive" fall back to the caption's own normal value, while "hover" goes
// to the built-in one.
TEST_F(StyleResolutionTest, ARowCaptionFollowsItsRowUnlessTheRowIsPlainContent)
{
    struct Row {
        const char* rowRole;
        bool rowValue; // the row has a value of its own in the state
        const char* state;
        const char* source;
    };
    const std::vector<Row> rows = {
        {"", true, "normal", "Текст строки: w.list.row · Локально: w.list.row"},
        {"", false, "hover", "Текст строки: w.list.row · Исходное оформление · "},
        {"", false, "normal", "Исходное оформление · "},
        {"contentRow", false, "hover", "Исходное оформление · "},
        {"contentRow", true, "hover", "Текст строки: w.list.row · Локально: w.list.row"},
        {"formatRow", false, "selected", "Локально: w.list.row.caption"},
        {"contentRow", false, "inactive", "Локально: w.list.row.caption"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rowRole) + " " + row.state);
        // The draft outlives a round, so a row value left from the case before would turn a "no
        // value" case into its opposite.
        styles.EditDraft().Values.clear();
        auto* list = Shown("w.list", "panel");
        auto* button = Shown("w.list.row", "row", list, row.rowRole);
        Shown("w.list.row.caption", "rowCaption", button);
        if (row.rowValue) {
            Set("w.list.row", "text", row.state, "color", 1);
        }
        // The caption's own normal value: what a plain content row's caption falls back to.
        if (std::string(row.state) != "normal") {
            // Also set in the hover cases, where it must not be picked: the fourth case expects
            // the built-in source although this 2 is there.
            Set("w.list.row.caption", "text", "normal", "color", 2);
        }
        auto [value, source] = Resolved("w.list.row.caption", "text", row.state, "color");
        EXPECT_EQ(source, row.source);
        // Deleting the panel deletes the row and caption inside it. The ids have to be free for
        // the next round, since one held by a visible control is refused.
        delete list;
    }
}

TEST_F(StyleResolutionTest, CompactWindowsGetSmallerFontsUnlessTheValueIsFrozen)
{
    Shown("editor.title", "caption", nullptr, "title");
    Shown("editor.name", "caption");
    Shown("editor.inspector.text.body", "panel");
    Shown("home.title", "caption", nullptr, "title");
    defaults.values[InterfaceStyles::Key("Dark", "editor.name", "font", "normal", "size")] = PaintValue::Num(15);
    // The density is looked up by the window's part of the id, the text before the first dot:
    // "editor.title" is compact, "home.title" is not.
    styles.WindowDensity()["editor"] = 1;

    // No size is set for the title, so ordinary density would give 0, as it does for home.title
    // below. The compact rule supplies 14 and names itself in the source.
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size"),
        std::pair(14.0, std::string("Базовое компактное оформление · title")));
    // With a built-in size of 15 in place, the compact window brings it down to 13.
    EXPECT_EQ(Resolved("editor.name", "font", "normal", "size").first, 13.0);
    EXPECT_EQ(Resolved("home.title", "font", "normal", "size"), std::pair(0.0, std::string("Исходное оформление · title")));
    // Compact density reaches layout as well as fonts: the gap and the paddings get numbers of
    // their own here, with nothing set for them.
    EXPECT_EQ(Resolved("editor.inspector.text.body", "layout", "normal", "gap").first, 4.0);
    EXPECT_EQ(Resolved("editor.inspector.text.body", "layout", "normal", "paddingRight").first, 8.0);
    EXPECT_EQ(Resolved("editor.inspector.text.body", "layout", "normal", "paddingTop").first, 2.0);
    EXPECT_EQ(Resolved("editor.inspector.text.body", "layout", "normal", "paddingBottom").first, 6.0);

    // Freezing goes by the full key, so it exempts this one property of this one element. The
    // built-in 15 then comes through unreduced although the window is still compact.
    defaults.frozen.insert(InterfaceStyles::Key("Dark", "editor.name", "font", "normal", "size"));
    EXPECT_EQ(Resolved("editor.name", "font", "normal", "size").first, 15.0);
}

// The value 1 is in the draft and nothing has been saved, so with previewing off the element falls
// back to its built-in look.
TEST_F(StyleResolutionTest, TheSavedProfileIsReadUnlessTheDraftIsPreviewed)
{
    Shown("w.element", "button");
    Set("w.element", "backing", "normal", "color", 1);
    styles.SetPreviewDraft(false);
    EXPECT_EQ(Resolved("w.element", "backing", "normal", "color").second, "Исходное оформление · ");
}

// Values of the saved profile are kept between calls: each change they were resolved from shows at
// the next call all the same.
TEST_F(StyleResolutionTest, KeptValuesNeverOutliveADensityThemeDraftOwnerOrRowSelection)
{
    styles.SetPreviewDraft(false);
    Shown("editor.title", "caption", nullptr, "title");
    Shown("editor.owner", "caption");
    // A value for Gray alone: Dark keeps giving 0, so the later 20 can come from nothing but the
    // theme switch.
    defaults.values[InterfaceStyles::Key("Gray", "editor.title", "font", "normal", "size")] = PaintValue::Num(20);
    const std::pair ordinary(0.0, std::string("Исходное оформление · title"));
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size"), ordinary);
    // Asked twice on purpose: the first call can fill the kept value, the second can be answered
    // from it.
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size"), ordinary);

    // The density is written straight into the map, with no call that tells the service. The kept
    // 0 must still give way to 14, and 14 to 0 again when the density goes back.
    styles.WindowDensity()["editor"] = 1;
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size"),
        std::pair(14.0, std::string("Базовое компактное оформление · title")));
    styles.WindowDensity()["editor"] = 0;
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size"), ordinary);

    styles.SetTheme("Gray");
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size").first, 20.0);
    Set("editor.title", "font", "normal", "size", 21, "Gray");
    // The draft's 21 must neither be hidden by the kept 20 nor stay behind as a kept value once
    // previewing ends.
    styles.SetPreviewDraft(true);
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size").first, 21.0);
    styles.SetPreviewDraft(false);
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size").first, 20.0) << "the draft is not the saved profile";

    styles.Find("editor.title")->SetStyleOwner(styles, "editor.owner");
    EXPECT_EQ(Resolved("editor.title", "font", "normal", "size").second,
        "Общий владелец: editor.owner · Исходное оформление · ");

    auto* row = new SelectedRow(styles, &window, "");
    row->show();
    Shown("w.list.row.more", "icon", row, "rowAccessory");
    defaults.values[InterfaceStyles::Key("Gray", "w.list.row", "text", "selectedHover", "color")] = PaintValue::Num(6);
    EXPECT_EQ(Resolved("w.list.row.more", "icon", "hover", "color"),
        std::pair(6.0, std::string("От строки: w.list.row · Исходное оформление · ")));
    // A plain field write that sends no notice, so the row's selection has to be looked at again
    // on the next call.
    row->selected = false;
    EXPECT_EQ(Resolved("w.list.row.more", "icon", "hover", "color").second, "Исходное оформление · rowAccessory");
}

class StyleCatalogueTest : public StyleEngineFixture::StyleEngineFixture {};

TEST_F(StyleCatalogueTest, TheCatalogueHoldsAtMostFiveThousandElements)
{
    std::vector<std::unique_ptr<BoundWidget::BoundWidget>> controls;
    for (std::size_t i = 0; i < InterfaceStyles::CatalogueLimit; ++i) {
        controls.push_back(std::make_unique<BoundWidget::BoundWidget>(styles, "w.e" + std::to_string(i), "panel"));
    }
    // The literal pins the limit, because the loop above would follow a changed constant without
    // complaint.
    EXPECT_EQ(styles.Catalogue().size(), 5000U);
    try {
        // Registration happens in the constructor, so the throw leaves no object behind, and the
        // check below makes sure that it leaves no catalogue entry either.
        BoundWidget::BoundWidget extra(styles, "w.extra", "panel");
        ADD_FAILURE() << "a 5001st element registered";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Лимит каталога оформления.");
    }
    EXPECT_EQ(styles.CatalogueEntry("w.extra"), nullptr);
    // "w.e7" was one of the 5000, so taking it up again needs no place beyond the limit.
    controls[7].reset();
    EXPECT_NO_THROW(BoundWidget::BoundWidget(styles, "w.e7", "panel")) << "a known id registers again";
}

TEST_F(StyleCatalogueTest, AnIdHeldByAVisibleControlIsRefusedAndOtherwiseTakenOver)
{
    auto* visible = Shown("w.taken", "button");
    try {
        BoundWidget::BoundWidget second(styles, "w.taken", "button");
        ADD_FAILURE() << "two live controls under one id";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Повторный ID: w.taken");
    }
    // The refused constructor must not have displaced the binding of the control that holds the
    // id.
    EXPECT_EQ(styles.Find("w.taken")->View(), visible);

    // Hiding is enough to give the id up. The new control takes it while the old one still exists,
    // and without being shown itself.
    visible->hide();
    auto hiddenTakenOver = std::make_unique<BoundWidget::BoundWidget>(styles, "w.taken", "button");
    EXPECT_EQ(styles.Find("w.taken")->View(), hiddenTakenOver.get());
    hiddenTakenOver.reset();
    EXPECT_EQ(styles.Find("w.taken"), nullptr) << "a destroyed control leaves no live binding";
    BoundWidget::BoundWidget detachedTakenOver(styles, "w.taken", "button");
    EXPECT_EQ(styles.Find("w.taken")->View(), &detachedTakenOver);
}

TEST_F(StyleCatalogueTest, PruningKeepsPresentRowsReferencedOnesAndTheirEnclosingElements)
{
    for (const char* id : {"editor.tabs.items.a", "editor.tabs.items.a.close", "editor.tabs.items.ab", "editor.tabs.items.b",
             "editor.tabs.items.c", "editor.tabs.items.d", "editor.tabs.items.d.title", "editor.tabs.items.e",
             "editor.toolbar.save"}) {
        Shown(id, "tab");
    }
    // A value in the draft keeps "b" although it is not among the present rows. The "@g" value
    // after it names a group and no element.
    styles.EditDraft().Values[InterfaceStyles::Key("Dark", "editor.tabs.items.b", "backing", "normal", "color")]
        = PaintValue::Num(1);
    styles.EditDraft().Values[InterfaceStyles::Key("Dark", "@g", "backing", "normal", "color")] = PaintValue::Num(1);
    // The membership names its element with a catalogue prefix in front and under another theme
    // than the values above. It still counts as a reference, keeping "d.title" and with it the
    // enclosing "d".
    styles.EditDraft().Membership["Light|appearance.catalogue.target.editor.tabs.items.d.title"] = "g";
    styles.SelectedTarget = "editor.tabs.items.e";
    int changes = 0;
    styles.CatalogueChanged = [&] { ++changes; };

    // The first argument limits pruning to this list, so "editor.toolbar.save" is out of reach.
    // The second names the rows that exist now. What goes is "c" and "ab".
    styles.PruneDynamic("editor.tabs.items.", {"editor.tabs.items.a"});

    for (const char* kept : {"editor.tabs.items.a", "editor.tabs.items.a.close", "editor.tabs.items.b",
             "editor.tabs.items.d", "editor.tabs.items.d.title", "editor.tabs.items.e", "editor.toolbar.save"}) {
        EXPECT_NE(styles.CatalogueEntry(kept), nullptr) << kept;
    }
    EXPECT_EQ(styles.CatalogueEntry("editor.tabs.items.c"), nullptr);
    EXPECT_EQ(styles.Find("editor.tabs.items.c"), nullptr);
    EXPECT_EQ(styles.CatalogueEntry("editor.tabs.items.ab"), nullptr) << "a row keeps what is under it, not what merely starts so";
    // Two entries were removed but the change is announced once for the whole pruning.
    EXPECT_EQ(changes, 1);

    styles.PruneDynamic("editor.tabs.items.", {"editor.tabs.items.a"});
    EXPECT_EQ(changes, 1) << "nothing stale is left";
}

TEST_F(StyleCatalogueTest, ThemeSwitchesEndThePickRaiseTheEpochAndTellSubscribers)
{
    int contextChanges = 0;
    std::vector<std::string> ends;
    styles.ContextChanged.Subscribe([&] { ++contextChanges; });
    styles.PickerTerminated = [&](const Tamsel::PickerTerminal& end) { ends.push_back(end.Reason); };
    styles.StartPicker();

    styles.SetTheme("Dark");
    EXPECT_EQ(styles.Theme(), "Dark");
    // The epoch rises with each accepted switch: Dark makes it 1 and Gray 2. The refused "Blue"
    // throws before it changes anything, so theme and epoch stay as they were.
    EXPECT_EQ(styles.Epoch(), 1);
    EXPECT_EQ(contextChanges, 1) << "also when the theme stays the same";
    EXPECT_EQ(ends, std::vector<std::string> {"theme-change"});

    styles.SetTheme("Gray");
    EXPECT_EQ(styles.Theme(), "Gray");
    EXPECT_THROW(styles.SetTheme("Blue"), Tamsel::InvalidDataError);
    EXPECT_EQ(styles.Theme(), "Gray");
    EXPECT_EQ(styles.Epoch(), 2);
}

TEST_F(StyleCatalogueTest, APassQueuedByAServiceThatIsGoneIsDropped)
{
    auto gone = std::make_unique<InterfaceStyles>(dispatcher, defaults);
    gone->SetTheme("Light"); // queues a re-application of every element
    // Destroyed before the event loop has run, so the queued pass is still pending when its
    // service is gone.
    gone.reset();
    // The pass would work off the gone service's queue: freed memory.
    QCoreApplication::processEvents();
    // Both services share one dispatcher: dropping the dead one's pass must leave the living one
    // able to queue and run its own.
    styles.SetTheme("Light");
    QCoreApplication::processEvents();
    EXPECT_EQ(styles.Theme(), "Light");
}

}
