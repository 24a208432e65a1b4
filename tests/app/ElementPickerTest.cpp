// The element picker: candidates under the pointer, cycling and confirming, presses and their
// releases, the press expiry, the end of every pick, and the presses the boundary keeps, all on a
// clock the tests move.
#include "appearance/styles/InterfaceStyles.h"
#include "appearance/styles/OwnedPickerBoundary.h"
#include "toolkit/context/UiDispatcher.h"

#include "BoundWidget.h"
#include "ManualUiClock.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ElementPickerTesting {

using namespace std::chrono_literals;
using Ids = std::vector<std::string>;
using Preview = std::pair<Ids, std::size_t>;

const std::string Panel = "editor.panel";
const std::string Print = "editor.panel.print";
const std::string Save = "editor.panel.save";
const std::string Hidden = "editor.panel.hidden";
// Live, but its window belongs to the appearance editor.
const std::string Sample = "appearance-preview.sample";

// Shown controls of an editor window and of an appearance window, one hidden control, and every
// picker hook recorded.
class ElementPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt shows a child only within a shown parent, so the window is shown before the controls
        // are made.
        window.resize(400, 300);
        window.show();
        for (const std::string& id : {Panel, Print, Save, Sample}) {
            Control(id);
        }
        Control(Hidden, false);
        // These three hooks are single assignable functions, not subscriptions: a test that
        // assigns its own replaces the recorder, and the matching vector then stays as it was.
        styles.PickerPreview = [this](const Ids& candidates, std::size_t index) {
            previews.emplace_back(candidates, index);
        };
        styles.PickerSelected = [this](const Ids& ids) { reports.push_back(ids); };
        styles.PickerTerminated = [this](const Tamsel::PickerTerminal& terminal) { reasons.push_back(terminal.Reason); };
    }

    // A control of the window, shown unless told otherwise; owned by the window.
    BoundWidget::BoundWidget* Control(const std::string& id, bool shown = true)
    {
        // The window deletes its controls when it goes, but a test may delete one earlier: Qt then
        // takes it out of its parent, so it is not deleted twice.
        auto* control = new BoundWidget::BoundWidget(styles, id, "button", &window);
        control->setVisible(shown);
        return control;
    }

    // Find's result is dereferenced unchecked, so the id must be one that was made with Control
    // and not deleted since.
    QWidget& View(const std::string& id) { return *styles.Find(id)->View(); }

    // A new pick with nothing recorded yet.
    std::int64_t Start()
    {
        // Starting a pick while another runs ends the old one and raises the hooks for that end.
        // The vectors are cleared only afterwards, so a test sees just what its own pick raises.
        const std::int64_t token = styles.StartPicker();
        previews.clear();
        reports.clear();
        reasons.clear();
        return token;
    }

    // Moves the clock on and runs the work that came due.
    void Pass(std::chrono::milliseconds duration)
    {
        // Moving the clock only makes work due; the dispatcher still has to run it. Tests that
        // want to look before the timers have had their turn call the clock directly instead.
        clock->Pass(duration);
        Drain();
    }

    void Drain()
    {
        bool drained = false;
        // A marker at background priority is posted and waited for, up to two real seconds, so
        // that work due before it has run when this returns.
        dispatcher.Post(Tamsel::UiPriority::Background, [&drained] { drained = true; });
        ASSERT_TRUE(QTest::qWaitFor([&drained] { return drained; }, 2000));
    }

    // Members are built from the top and destroyed from the bottom. The dispatcher takes the
    // clock, the styles take the dispatcher and defaults, and the boundary takes the styles. The
    // window comes after them, so its controls are deleted while the styles they are bound to
    // still exist.
    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    BoundWidget::ChosenDefaults defaults;
    Tamsel::InterfaceStyles styles {dispatcher, defaults};
    Tamsel::OwnedPickerBoundary boundary {styles};
    QWidget window;

    // One entry for each call of the preview hook, including the empty list with index 0 that
    // hides the highlight.
    std::vector<Preview> previews;
    std::vector<Ids> reports;
    std::vector<std::string> reasons;
};

TEST_F(ElementPickerTest, PreviewKeepsLiveUnprotectedTargetsOnceAndOnlyWhenTheyChange)
{
    // Made and deleted at once: an id that was known and no longer has a control, unlike
    // "editor.unknown", which never had one.
    delete Control("editor.panel.gone");
    styles.PreviewPicker({Print});
    EXPECT_TRUE(styles.Candidates().empty()) << "no pick runs";
    EXPECT_TRUE(previews.empty());

    Start();
    // Of the seven ids only two survive, in the order given: Sample is protected, Hidden is not
    // shown, the second Print is a repeat, one control is gone and one never was. That leaves
    // Print and Panel, with the first highlighted.
    styles.PreviewPicker({Print, Sample, Hidden, Print, "editor.panel.gone", "editor.unknown", Panel});
    EXPECT_EQ(styles.Candidates(), (Ids {Print, Panel}));
    EXPECT_EQ(previews, (std::vector<Preview> {{{Print, Panel}, 0}}));

    styles.CyclePickerCandidate(false);
    // The same candidates, however they were given, leave the highlight where the user moved it.
    styles.PreviewPicker({Print, Panel});
    // Filtering comes before the comparison: this list also comes down to Print and Panel, so no
    // preview is raised and the index stays 1 instead of going back to 0.
    styles.PreviewPicker({Sample, Print, Hidden, Panel, Panel});
    EXPECT_EQ(styles.CandidateIndex(), 1u);
    EXPECT_EQ(previews.size(), 2u);

    // Order counts as a change: the same two ids swapped raise a new preview and put the highlight
    // back on the first. A list that filters down to nothing is a change too, and raises an empty
    // preview.
    styles.PreviewPicker({Panel, Print});
    styles.PreviewPicker({Sample});
    EXPECT_EQ(previews, (std::vector<Preview> {{{Print, Panel}, 0}, {{Print, Panel}, 1}, {{Panel, Print}, 0}, {{}, 0}}));
    EXPECT_EQ(styles.CandidateIndex(), 0u);
}

TEST_F(ElementPickerTest, CyclingWrapsBothWays)
{
    Start();
    styles.CyclePickerCandidate(false);
    EXPECT_TRUE(previews.empty()) << "nothing to cycle";

    styles.PreviewPicker({Print, Save, Panel});
    // With three candidates and the highlight on 0, two steps back give 2 and 1, and three forward
    // give 2, 0 and 1. The leading 0 in the expected list is the preview itself.
    for (const bool backwards : {true, true, false, false, false}) {
        styles.CyclePickerCandidate(backwards);
    }
    std::vector<std::size_t> highlighted;
    for (const Preview& preview : previews) {
        EXPECT_EQ(preview.first, (Ids {Print, Save, Panel}));
        highlighted.push_back(preview.second);
    }
    EXPECT_EQ(highlighted, (std::vector<std::size_t> {0, 2, 1, 2, 0, 1}));

    styles.EndPicker("escape");
    // Ending the pick raises one more preview, the empty one, which has to be dropped before
    // checking that cycling adds none.
    previews.clear();
    styles.CyclePickerCandidate(false);
    EXPECT_TRUE(previews.empty()) << "no pick runs";
}

TEST_F(ElementPickerTest, ConfirmingReportsTheHighlightedCandidateFirstAndOnlyLiveOnes)
{
    EXPECT_FALSE(styles.ConfirmPicker()) << "no pick runs";

    const std::int64_t token = Start();
    styles.PreviewPicker({Print, Save, Panel});
    // Moves the highlight from Print at 0 to Save at 1, so the report must put Save first and
    // Print after it.
    styles.CyclePickerCandidate(false);
    // Hidden after the preview accepted it: candidates are checked for being live again when the
    // pick is confirmed, so Panel is missing from the report.
    View(Panel).hide();
    EXPECT_TRUE(styles.ConfirmPicker());
    EXPECT_EQ(reports, (std::vector<Ids> {{Save, Print}}));
    EXPECT_EQ(reasons, (Ids {"selected"}));
    EXPECT_FALSE(styles.PickerRunning());
    // The last token outlives its pick, whereas PickerToken goes back to 0.
    EXPECT_EQ(styles.LastPickerToken(), token);
}

TEST_F(ElementPickerTest, ConfirmingWithoutALiveTargetEndsWithMissingTarget)
{
    struct Row {
        const char* name;
        bool preview;
        // What happens to the target between the preview and the confirmation. Lambdas that
        // capture nothing convert to this plain function pointer.
        void (*lose)(QWidget*);
    };
    const Row rows[] = {
        {"no candidates: the index is outside them", false, [](QWidget*) {}},
        {"the target was hidden", true, [](QWidget* target) { target->hide(); }},
        {"the target was closed", true, [](QWidget* target) { delete target; }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new id for each row, because the control of an earlier row may be hidden or deleted by
        // now.
        const std::string id = "editor.target" + std::to_string(n++);
        QWidget* target = Control(id);
        Start();
        if (row.preview) {
            // Print stays live behind the target at index 0. Confirming does not fall back to it:
            // a lost highlighted candidate ends the pick with no report.
            styles.PreviewPicker({id, Print});
        }
        row.lose(target);
        EXPECT_FALSE(styles.ConfirmPicker());
        EXPECT_EQ(reasons, (Ids {"missing-target"}));
        EXPECT_TRUE(reports.empty());
        EXPECT_FALSE(styles.PickerRunning());
    }
}

TEST_F(ElementPickerTest, AReleaseSelectsOnlyWhenItMatchesThePress)
{
    struct Row {
        const char* name;
        int pointer;
        Ids ids;
        // A control hidden between the press and the release.
        std::string hide;
        const char* reason;
        // The expected reports; an empty list also means that Release must return false.
        std::vector<Ids> reports;
    };
    // The press leaves Print and Panel as its candidates, with Print, the first, as the target. A
    // release over Panel and Print reports Print, Panel, in the press's order; one over Save and
    // Print reports Print alone, as Save was not pressed. A release that lacks Print is mismatched
    // even over Panel. If Print itself was hidden the reason is "missing-target", although Panel
    // is still live.
    const Row rows[] = {
        {"same pointer over the target: the press order", 1, {Panel, Print}, "", "selected", {{Print, Panel}}},
        {"only the press candidates still under the pointer", 1, {Save, Print}, "", "selected", {{Print}}},
        {"a candidate that went is left out", 1, {Print, Panel}, Panel, "selected", {{Print}}},
        {"another pointer", 2, {Print, Panel}, "", "mismatched-release", {}},
        {"away from the target", 1, {Panel}, "", "mismatched-release", {}},
        {"over nothing", 1, {}, "", "mismatched-release", {}},
        {"the target went", 1, {Print, Panel}, Print, "missing-target", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int64_t token = Start();
        // Protected, dead and repeated ids are not press candidates: the target is the print button.
        styles.Press(token, 1, {Sample, Hidden, Print, Panel, Print});
        if (!row.hide.empty()) {
            View(row.hide).hide();
        }
        EXPECT_EQ(styles.Release(token, row.pointer, row.ids), !row.reports.empty());
        EXPECT_EQ(reasons, (Ids {row.reason}));
        EXPECT_EQ(reports, row.reports);
        EXPECT_FALSE(styles.PickerRunning());
        if (!row.hide.empty()) {
            // Shown again so that the next row starts with every candidate live.
            View(row.hide).show();
        }
    }
}

TEST_F(ElementPickerTest, AReleaseOfAnotherPickChangesNothing)
{
    EXPECT_FALSE(styles.Release(1, 1, {Print})) << "no pick runs";
    const std::int64_t token = Start();
    styles.Press(token, 1, {Print});
    // A release with a foreign token is ignored, not treated as a mismatch: it returns false but
    // neither ends the pick nor uses up its press. Token 0, the value when no pick runs, is no
    // exception.
    EXPECT_FALSE(styles.Release(token + 1, 1, {Print}));
    EXPECT_FALSE(styles.Release(0, 1, {Print}));
    EXPECT_TRUE(styles.PickerRunning());
    EXPECT_TRUE(reasons.empty());
}

TEST_F(ElementPickerTest, APressWithoutReleaseExpiresAfter750Milliseconds)
{
    const std::int64_t token = Start();
    styles.Press(token, 1, {Print});
    // The limit is inclusive: still running at 749 ms, ended at exactly 750 ms.
    Pass(749ms);
    EXPECT_TRUE(styles.PickerRunning());
    Pass(1ms);
    EXPECT_EQ(reasons, (Ids {"missing-release"}));
    EXPECT_FALSE(styles.PickerRunning());
}

TEST_F(ElementPickerTest, ASecondPressRestartsTheExpiry)
{
    const std::int64_t token = Start();
    styles.Press(token, 1, {Print});
    Pass(500ms);
    styles.Press(token, 1, {Print});
    // The clock is now at 1000 ms. The first press would have expired at 750, but the second, made
    // at 500, moved the end to 1250, which the last 250 ms reach.
    Pass(500ms);
    EXPECT_TRUE(styles.PickerRunning()) << "the first press's timer was disposed";
    Pass(250ms);
    EXPECT_EQ(reasons, (Ids {"missing-release"}));
}

TEST_F(ElementPickerTest, PressesThatAreNotThePicksArmNothing)
{
    enum class Token { Current, Earlier, Zero };
    struct Row {
        const char* name;
        Token token;
        Ids ids;
        bool pressed;
    };
    // A press over nothing arms the expiry, but a press over protected ids alone does not: that
    // one belongs to the appearance editor and is left to it. One ordinary id among protected ones
    // is enough to make the press the pick's.
    const Row rows[] = {
        {"protected and live ids", Token::Current, {Sample, Print}, true},
        {"no ids at all", Token::Current, {}, true},
        {"only protected ids", Token::Current, {Sample, "appearance.unknown"}, false},
        {"an earlier pick's token", Token::Earlier, {Print}, false},
        {"token 0", Token::Zero, {Print}, false},
    };
    // A pick before the loop, so that even the first row has an earlier token one below its own.
    styles.StartPicker();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int64_t current = Start();
        const std::int64_t token = row.token == Token::Current ? current : row.token == Token::Earlier ? current - 1 : 0;
        styles.Press(token, 1, row.ids);
        // Whether a press was taken is read from its expiry: only an armed pick has ended after
        // 750 ms without a release.
        Pass(750ms);
        EXPECT_EQ(reasons, row.pressed ? Ids {"missing-release"} : Ids {});
        EXPECT_EQ(styles.PickerRunning(), !row.pressed);
    }
}

TEST_F(ElementPickerTest, ExpiryEndsOnlyThePickAndEpochItWasArmedIn)
{
    struct Row {
        const char* name;
        std::int64_t tokenOffset;
        std::int64_t epochOffset;
        bool ends;
    };
    const Row rows[] = {
        {"same pick, same epoch", 0, 0, true},
        {"same pick, another epoch", 0, -1, false},
        {"an earlier pick", -1, 0, false},
    };
    styles.StartPicker();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int64_t token = Start();
        // The expiry is called directly with what a timer would have remembered. Both the token
        // and the epoch must be the current ones; a difference in either makes it a stale timer's
        // call, which changes nothing.
        styles.ExpirePicker(token + row.tokenOffset, styles.Epoch() + row.epochOffset);
        EXPECT_EQ(reasons, row.ends ? Ids {"missing-release"} : Ids {});
        // Ends the pick that a stale expiry left running; after the matching row there is no pick
        // and this does nothing.
        styles.EndPicker("escape");
    }
}

TEST_F(ElementPickerTest, AThemeChangeEndsAPressedPickAndItsExpiryNeverFires)
{
    const std::int64_t token = Start();
    const std::int64_t epoch = styles.Epoch();
    styles.Press(token, 1, {Print});
    styles.SetTheme("Light");
    EXPECT_EQ(reasons, (Ids {"theme-change"}));
    EXPECT_EQ(styles.Epoch(), epoch + 1);
    // Started through the styles, not through Start, so the recorded reason is kept. The new pick
    // has to be running when the old press's 750 ms are up, to show that the old timer cannot end
    // it.
    styles.StartPicker();
    Pass(750ms);
    EXPECT_TRUE(styles.PickerRunning());
    EXPECT_EQ(reasons, (Ids {"theme-change"}));
}

TEST_F(ElementPickerTest, AnAccessiblePickSelectsTheButtonAlone)
{
    struct Row {
        std::string id;
        // None: the pick goes on.
        Ids reasons;
        std::vector<Ids> reports;
    };
    // A live ordinary id is selected, a hidden or unknown one ends the pick with "missing-target",
    // and a protected one is ignored. The protected check works on unknown ids as well: the pin
    // has no control here, yet the pick goes on.
    const Row rows[] = {
        {Print, {"accessibility-target"}, {{Print}}},
        {Hidden, {"missing-target"}, {}},
        {"editor.unknown", {"missing-target"}, {}},
        {Sample, {}, {}},
        {"appearance.toolbar.pin", {}, {}},
    };
    styles.AccessiblePick(Print);
    EXPECT_TRUE(reports.empty()) << "no pick runs";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        Start();
        // Candidates that do not include the picked id: the report must hold that id alone, with
        // nothing from the preview added.
        styles.PreviewPicker({Panel, Save});
        styles.AccessiblePick(row.id);
        EXPECT_EQ(reasons, row.reasons);
        EXPECT_EQ(reports, row.reports);
        EXPECT_EQ(styles.PickerRunning(), row.reasons.empty());
        styles.EndPicker("escape");
    }
}

TEST_F(ElementPickerTest, AppearanceWindowsAndTheirElementsAreProtected)
{
    // A window is protected when its id is exactly "appearance" or begins with "appearance-". The
    // comparison minds case, and "appearances" shows that a shared beginning without the dash is
    // not enough.
    const std::pair<const char*, bool> windows[] = {
        {"appearance", true},
        {"appearance-", true},
        {"appearance-groups", true},
        {"appearances", false},
        {"Appearance", false},
        {"editor", false},
        {"", false},
    };
    for (const auto& [id, protectedWindow] : windows) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Tamsel::InterfaceStyles::PickerProtectedWindow(id), protectedWindow);
    }

    Control("appearance-x");
    // For an unknown element the prefix must be "appearance." or "appearance-" at the very start
    // of the id. The bare "appearance" is protected as a window but not as a target.
    const std::pair<std::string, bool> targets[] = {
        // Known elements go by their window.
        {Sample, true},
        {"appearance-x", true},
        {Print, false},
        // Unknown ones by their id.
        {"appearance.unknown", true},
        {"appearance-y", true},
        {"appearance", false},
        {"appearances.x", false},
        {"editor.appearance.x", false},
    };
    for (const auto& [id, protectedTarget] : targets) {
        SCOPED_TRACE(id);
        EXPECT_EQ(styles.PickerProtectedTarget(id), protectedTarget);
    }
    // Sample is live, so it can only be its protection that keeps it from being a target.
    EXPECT_TRUE(styles.Find(Sample)->Live());
    EXPECT_FALSE(styles.PickerTargetAllowed(Sample));
    EXPECT_TRUE(styles.PickerTargetAllowed(Print));
}

TEST_F(ElementPickerTest, OnlyTheAppearanceEditorsOwnActionsRunWhilePicking)
{
    // Known only to the catalogue: actions need not be live to be judged.
    BoundWidget::BoundWidget* undo = Control("appearance.toolbar.undo", false);
    // Undo gets the pin as its style owner and is judged by it. Erase below gets the save action
    // as its owner, which is refused, so erase is refused too.
    undo->Binding().SetStyleOwner(styles, Control("appearance.toolbar.pin", false)->Binding().Descriptor().Id);
    BoundWidget::BoundWidget* erase = Control("editor.erase", false);
    erase->Binding().SetStyleOwner(styles, Control("editor.save", false)->Binding().Descriptor().Id);

    // Some actions are allowed by their whole id and others by a prefix that ends in a dot:
    // "appearance.groups.member.7" passes while "appearance.groups.members" does not, and
    // "appearance.catalogue.target" with nothing after it is refused. Being in an appearance
    // window is not enough, as the footer's save shows.
    const std::pair<const char*, bool> actions[] = {
        {"appearance.toolbar.cancel", true},
        {"appearance-actions.cancel", true},
        {"appearance.toolbar.theme.dark", true},
        {"appearance.context.background", true},
        {"appearance.catalogue.target.editor.panel.print", true},
        {"appearance.groups.member.7", true},
        {"appearance.footer.save", false},
        {"appearance.toolbar.theme.light", false},
        {"appearance.catalogue.target", false},
        {"appearance.groups.members", false},
        {"editor.save", false},
        // The style owner speaks for the element.
        {"appearance.toolbar.undo", true},
        {"editor.erase", false},
    };
    // The restriction holds only during a pick: the same id is refused in the table below.
    EXPECT_TRUE(styles.PickerActionAllowed("appearance.footer.save")) << "no pick runs";
    Start();
    for (const auto& [id, allowed] : actions) {
        SCOPED_TRACE(id);
        EXPECT_EQ(styles.PickerActionAllowed(id), allowed);
    }
}

TEST_F(ElementPickerTest, EndingWithoutAPickRaisesNothing)
{
    int ended = 0;
    styles.PickerEnded.Subscribe([&ended] { ++ended; });
    styles.EndPicker("escape");
    Start();
    styles.EndPicker("escape");
    styles.EndPicker("escape");
    // Of three calls only the one during the pick raises anything. It hides the highlight even
    // though none was shown.
    EXPECT_EQ(previews, (std::vector<Preview> {{{}, 0}}));
    EXPECT_EQ(reasons, (Ids {"escape"}));
    EXPECT_EQ(ended, 1);
}

TEST_F(ElementPickerTest, EndingClearsThePickThenHidesTheHighlightReportsTheEndAndRaisesEnded)
{
    std::vector<std::string> order;
    std::vector<Tamsel::PickerTerminal> terminals;
    const std::int64_t token = Start();
    styles.PreviewPicker({Print, Panel});
    styles.CyclePickerCandidate(false);
    styles.Press(token, 1, {Print});
    // Replaced only now, after the preview and the cycling, so that the order holds just the calls
    // made by the end of the pick.
    styles.PickerPreview = [&](const Ids& candidates, std::size_t index) {
        order.push_back("preview");
        EXPECT_TRUE(candidates.empty());
        EXPECT_EQ(index, 0u);
        EXPECT_FALSE(styles.PickerRunning()) << "the state is cleared before any hook";
    };
    styles.PickerTerminated = [&](const Tamsel::PickerTerminal& terminal) {
        order.push_back("terminated");
        terminals.push_back(terminal);
    };
    styles.PickerEnded.Subscribe([&] { order.push_back("ended"); });
    // Short of the 750 ms expiry, so the pressed pick is still running and ends for the reason
    // given here.
    Pass(500ms);
    styles.EndPicker("owner-hidden");

    EXPECT_EQ(order, (Ids {"preview", "terminated", "ended"}));
    // The last value is the pick's length in nanoseconds: the 500 ms passed on the clock.
    EXPECT_EQ(terminals, (std::vector<Tamsel::PickerTerminal> {{token, "owner-hidden", 500'000'000}}));
    EXPECT_EQ(styles.PickerToken(), 0);
    EXPECT_EQ(styles.LastPickerToken(), token);
    EXPECT_TRUE(styles.Candidates().empty());
    EXPECT_EQ(styles.CandidateIndex(), 0u);

    // The next pick starts unpressed and without the last one's candidates.
    const std::int64_t next = styles.StartPicker();
    // With no press of its own and no candidates this release finds no target. Had the last pick's
    // press been kept, it would have matched and selected Print.
    EXPECT_FALSE(styles.Release(next, 1, {Print}));
    EXPECT_EQ(terminals.back().Reason, "missing-target");
}

TEST_F(ElementPickerTest, AReportIsSuppressedWhenAHandlerMovesTheContextOn)
{
    enum class Decide { Confirm, Release, Accessible };
    // A new pick changes the running token and a theme change moves the epoch. Either one, made by
    // a handler while the deciding pick ends, must hold back the report, because it no longer
    // belongs to the current context.
    enum class Disrupt { None, NewPickWhenTerminated, ThemeWhenEnded };
    struct Row {
        const char* name;
        Decide decide;
        Disrupt disrupt;
        const char* reason;
    };
    const Row rows[] = {
        {"confirm", Decide::Confirm, Disrupt::None, "selected"},
        {"confirm, new pick", Decide::Confirm, Disrupt::NewPickWhenTerminated, "selected"},
        {"confirm, theme", Decide::Confirm, Disrupt::ThemeWhenEnded, "selected"},
        {"release", Decide::Release, Disrupt::None, "selected"},
        {"release, new pick", Decide::Release, Disrupt::NewPickWhenTerminated, "selected"},
        {"release, theme", Decide::Release, Disrupt::ThemeWhenEnded, "selected"},
        {"accessible", Decide::Accessible, Disrupt::None, "accessibility-target"},
        {"accessible, new pick", Decide::Accessible, Disrupt::NewPickWhenTerminated, "accessibility-target"},
        {"accessible, theme", Decide::Accessible, Disrupt::ThemeWhenEnded, "accessibility-target"},
    };
    Disrupt disrupt = Disrupt::None;
    styles.PickerTerminated = [&](const Tamsel::PickerTerminal& terminal) {
        reasons.push_back(terminal.Reason);
        if (disrupt == Disrupt::NewPickWhenTerminated) {
            // Reset before acting, so the disruption happens once per row and the calls below
            // cannot set it off again.
            disrupt = Disrupt::None;
            styles.StartPicker();
        }
    };
    styles.PickerEnded.Subscribe([&] {
        if (disrupt == Disrupt::ThemeWhenEnded) {
            disrupt = Disrupt::None;
            styles.SetTheme("Gray");
        }
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        styles.EndPicker("escape");
        const std::int64_t token = Start();
        styles.PreviewPicker({Print});
        styles.Press(token, 1, {Print});
        // Set only after Start, since ending a leftover pick raises these same handlers and would
        // use the disruption up too early.
        disrupt = row.disrupt;
        bool reported = false;
        switch (row.decide) {
        case Decide::Confirm:
            reported = styles.ConfirmPicker();
            break;
        case Decide::Release:
            reported = styles.Release(token, 1, {Print});
            break;
        case Decide::Accessible:
            styles.AccessiblePick(Print);
            // The accessible pick's outcome is read from the report hook, where the other two ways
            // return it.
            reported = !reports.empty();
            break;
        }
        ASSERT_FALSE(reasons.empty());
        // The end was already reported when the handler stepped in, so the reason is still the one
        // of the decision; only the selection is held back.
        EXPECT_EQ(reasons.front(), row.reason);
        EXPECT_EQ(reported, row.disrupt == Disrupt::None);
        EXPECT_EQ(reports, reported ? std::vector<Ids> {{Print}} : std::vector<Ids> {});
        EXPECT_EQ(styles.PickerRunning(), row.disrupt == Disrupt::NewPickWhenTerminated);
    }
}

// --- The boundary ---

TEST_F(ElementPickerTest, TheBoundaryRecordsOnlyThePicksFirstPressAndAtMostTwo)
{
    boundary.Press(1, 1, "editor", {Print}, 10);
    EXPECT_TRUE(boundary.Origins().empty()) << "no pick runs";

    const std::int64_t first = Start();
    Pass(20ms);
    // The arguments are pointer, button, window, ids and the event's timestamp; Release takes its
    // button after the ids.
    boundary.Press(1, 1, "editor", {Print}, 10);
    boundary.Press(2, 3, "editor", {Panel}, 20);
    // Token, epoch 0 as no theme has changed, pointer 1, button 1, window, the clock's 20 ms at
    // the press and the event's own timestamp 10. The second press, with another pointer and
    // button, left no origin.
    EXPECT_EQ(boundary.Origins(), (std::vector<Tamsel::OwnedPickerBoundary::Origin> {{first, 0, 1, 1, "editor", 20, 10}}));
    // The second press never reached the pick: the first one's release still matches.
    EXPECT_TRUE(boundary.Release(1, "editor", {Print}, 1, 30));
    EXPECT_EQ(reports, (std::vector<Ids> {{Print}}));
    EXPECT_TRUE(boundary.Origins().empty());

    std::vector<std::int64_t> tokens;
    for (int pointer : {1, 2, 3}) {
        // Each start cancels the pick before it, but that pick's origin stays. The third press
        // pushes out the oldest, so pointer 1 is forgotten.
        tokens.push_back(styles.StartPicker());
        boundary.Press(pointer, 1, "editor", {Print}, 0);
    }
    ASSERT_EQ(boundary.Origins().size(), 2u);
    EXPECT_EQ(boundary.Origins()[0].Token, tokens[1]);
    EXPECT_EQ(boundary.Origins()[1].Token, tokens[2]);
    EXPECT_FALSE(boundary.HasOrigin(1));
}

TEST_F(ElementPickerTest, OriginsDrainASecondAfterTheirPress)
{
    Start();
    boundary.Press(1, 1, "editor", {Print}, 0);
    // A query drains by itself, before the timer has had its turn.
    clock->Pass(999ms);
    EXPECT_TRUE(boundary.HasOrigin(1));
    clock->Pass(1ms);
    EXPECT_FALSE(boundary.HasOrigin(1));
    Drain();

    // The timers drain with no query, each press a second after itself.
    Start();
    boundary.Press(1, 1, "editor", {Print}, 0);
    // A pick records only its first press, so a second origin needs a second pick. The presses are
    // at 0 and 400 ms: both are there at 999, the first goes at 1000 and the second at 1400.
    Start();
    Pass(400ms);
    boundary.Press(2, 1, "editor", {Print}, 0);
    Pass(599ms);
    EXPECT_EQ(boundary.Origins().size(), 2u);
    Pass(1ms);
    ASSERT_EQ(boundary.Origins().size(), 1u);
    EXPECT_EQ(boundary.Origins()[0].Pointer, 2);
    Pass(400ms);
    EXPECT_TRUE(boundary.Origins().empty());
}

TEST_F(ElementPickerTest, TheBoundarySwallowsReleasesOfItsPressesAndAnyWhilePicking)
{
    struct Row {
        const char* name;
        bool origin;
        bool picking;
        int pointer;
        const char* window;
        bool consumed;
    };
    // A release is swallowed for either of two reasons: its pointer has a recorded press, whatever
    // the window and whether or not the pick still runs, or a pick runs and the window is not
    // protected.
    const Row rows[] = {
        {"picking, an ordinary window", false, true, 5, "editor", true},
        {"picking, the appearance window", false, true, 5, "appearance", false},
        {"picking, an appearance- window", false, true, 5, "appearance-groups", false},
        {"not picking", false, false, 5, "editor", false},
        {"a press outlives its pick, even in a protected window", true, false, 1, "appearance", true},
        {"another pointer's press", true, false, 2, "editor", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A boundary for each row, so that no press recorded in an earlier row can swallow this
        // one's release.
        Tamsel::OwnedPickerBoundary rowBoundary(styles);
        Start();
        if (row.origin) {
            rowBoundary.Press(1, 1, "editor", {Panel}, 0);
        }
        if (!row.picking) {
            styles.EndPicker("escape");
        }
        EXPECT_EQ(rowBoundary.ConsumesRelease(row.pointer, row.window), row.consumed);
    }
}

TEST_F(ElementPickerTest, AReleaseWithAnotherButtonFindsNoOriginButIsSwallowedWhilePicking)
{
    Start();
    boundary.Press(1, 1, "editor", {Print}, 100);
    // The origin was pressed with button 1, so button 2 does not match it. The pick is not told of
    // this release at all, or it would have ended as mismatched.
    EXPECT_FALSE(boundary.Release(1, "editor", {Print}, 2, 110));
    EXPECT_TRUE(boundary.HasOrigin(1)) << "the origin stays for its own button";
    EXPECT_TRUE(styles.PickerRunning());
    EXPECT_TRUE(reasons.empty());
    // Pointer 7 never pressed anything; the running pick alone is enough here.
    EXPECT_TRUE(boundary.ConsumesRelease(7, "editor"));

    // An unknown button matches any.
    EXPECT_TRUE(boundary.Release(1, "editor", {Print}, 0, 120));
    EXPECT_EQ(reasons, (Ids {"selected"}));
}

TEST_F(ElementPickerTest, AReleaseInAnotherWindowThanItsPressIsOverNothing)
{
    const std::pair<const char*, const char*> rows[] = {
        {"editor", "selected"},
        {"print-window", "mismatched-release"},
    };
    for (const auto& [releasedIn, reason] : rows) {
        SCOPED_TRACE(releasedIn);
        Start();
        boundary.Press(1, 1, "editor", {Print}, 0);
        // Print is among the ids in both rows. In the other window the ids do not count, so the
        // release no longer holds the target and is mismatched. Equal timestamps still pair the
        // press with its release.
        EXPECT_EQ(boundary.Release(1, releasedIn, {Print}, 1, 0), std::string(reason) == "selected");
        EXPECT_EQ(reasons, (Ids {reason}));
    }
}

TEST_F(ElementPickerTest, AReleaseTakesTheLatestPressNotAfterIt)
{
    struct Row {
        std::uint64_t timestamp;
        bool selected;
        std::vector<std::uint64_t> left;
    };
    // The presses are at 100, from the earlier pick, and at 200, from the running one. A release
    // at 250 takes the 200 and selects. At 150 the 200 is still to come, so the 100 is taken, and
    // its pick is over. At 50 both are later and neither is taken, while 0 takes the 100 all the
    // same.
    const Row rows[] = {
        {250, true, {100}},
        // The earlier pick's press: taken and dropped, and the running pick goes on.
        {150, false, {200}},
        {0, false, {200}},
        {50, false, {100, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timestamp);
        Tamsel::OwnedPickerBoundary rowBoundary(styles);
        Start();
        rowBoundary.Press(1, 1, "editor", {Print}, 100);
        Start();
        rowBoundary.Press(1, 1, "editor", {Print}, 200);
        EXPECT_EQ(rowBoundary.Release(1, "editor", {Print}, 1, row.timestamp), row.selected);
        EXPECT_EQ(styles.PickerRunning(), !row.selected);
        std::vector<std::uint64_t> left;
        for (const auto& origin : rowBoundary.Origins()) {
            left.push_back(origin.Timestamp);
        }
        EXPECT_EQ(left, row.left);
        styles.EndPicker("escape");
    }
}

TEST_F(ElementPickerTest, AReleaseAfterTheContextMovedOnReportsNothing)
{
    Start();
    boundary.Press(1, 1, "editor", {Print}, 0);
    styles.SetTheme("Light");
    styles.StartPicker();
    // The origin carries the token and epoch of its press, and both have moved on. It is used up,
    // but the release is not passed to the new pick, which goes on.
    EXPECT_FALSE(boundary.Release(1, "editor", {Print}, 1, 0));
    EXPECT_FALSE(boundary.HasOrigin(1));
    EXPECT_TRUE(styles.PickerRunning());
    EXPECT_EQ(reasons, (Ids {"theme-change"}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ElementPickerTest, PressAndSelectDecidesAtOnceAndSwallowsItsRelease)
{
    Start();
    // The press previews its ids and selects without waiting for a release, which is why the
    // highlight appears and is hidden again within this one call. Sample is dropped as in any
    // preview.
    EXPECT_TRUE(boundary.PressAndSelect(1, 1, "editor", {Sample, Print, Panel}, 100));
    EXPECT_EQ(reports, (std::vector<Ids> {{Print, Panel}}));
    EXPECT_EQ(reasons, (Ids {"selected"}));
    EXPECT_EQ(previews, (std::vector<Preview> {{{Print, Panel}, 0}, {{}, 0}}));

    // The pick is over, but the origin is kept on purpose: without it the coming release would
    // reach the control under the pointer.
    EXPECT_TRUE(boundary.ConsumesRelease(1, "editor"));
    EXPECT_FALSE(boundary.Release(1, "editor", {Print}, 1, 120));
    EXPECT_FALSE(boundary.HasOrigin(1));
    // Long enough for both the 750 ms expiry and the one-second drain; neither may add a second
    // end or report.
    Pass(1000ms);
    EXPECT_EQ(reasons, (Ids {"selected"}));
    EXPECT_EQ(reports.size(), 1u);

    // Over nothing live the press still decides.
    Start();
    EXPECT_FALSE(boundary.PressAndSelect(2, 1, "editor", {Hidden}, 200));
    EXPECT_EQ(reasons, (Ids {"missing-target"}));
    // Even with no selection the press was the pick's, so its release has to be swallowed too.
    EXPECT_TRUE(boundary.HasOrigin(2));
}

TEST_F(ElementPickerTest, PressAndSelectLeavesPressesItDoesNotOwn)
{
    EXPECT_FALSE(boundary.PressAndSelect(1, 1, "editor", {Print}, 0)) << "no pick runs";
    EXPECT_TRUE(boundary.Origins().empty());

    Start();
    // A press in an appearance window is left alone altogether: no preview, no origin, and the
    // pick goes on.
    EXPECT_FALSE(boundary.PressAndSelect(1, 1, "appearance-groups", {Print}, 0));
    EXPECT_TRUE(styles.PickerRunning());
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(boundary.Origins().empty());

    // The preview's handler starts another pick: the press belongs to neither.
    bool restart = true;
    styles.PickerPreview = [&](const Ids&, std::size_t) {
        // Starting a pick here ends the running one, which calls this same handler again with the
        // empty preview. The flag is cleared first, so that call does not start yet another.
        if (std::exchange(restart, false)) {
            styles.StartPicker();
        }
    };
    EXPECT_FALSE(boundary.PressAndSelect(1, 1, "editor", {Print}, 0));
    EXPECT_EQ(reasons, (Ids {"explicit-cancel"}));
    EXPECT_TRUE(styles.PickerRunning());
    EXPECT_TRUE(boundary.Origins().empty());
}

}
