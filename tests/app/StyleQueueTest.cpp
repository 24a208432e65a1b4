// The re-application queue: requests merged into one posted pass, the notifications after it, theme
// switches that queue the whole catalogue, the elements below an element, and what a discard of the
// appearance draft re-applies.
#include "BoundWidget.h"

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/DiscardChanges.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace StyleQueueTesting {

using Tamsel::InterfaceStyles;
using Tamsel::PaintValue;
using Tamsel::UiPriority;

using Log = std::vector<std::string>;

// A bound control that writes each apply into the log the pass's notifications also go to.
class LoggedControl : public QWidget, public Tamsel::IUiBound {
public:
    LoggedControl(InterfaceStyles& styles, const std::string& id, Log& log, QWidget* parent)
        : QWidget(parent)
        , binding_(styles, this, Tamsel::UiContext::Describe(id, id, "panel", "", std::nullopt),
              Tamsel::UiBinding::ApplyCallback([this, id, &log](bool metrics) {
                  log.push_back("apply " + id + (metrics ? " metrics" : ""));
                  if (OnApply) {
                      OnApply();
                  }
              }))
    {
    }

    Tamsel::UiBinding& Binding() override { return binding_; }

    // Runs inside the apply callback, after the log entry.
    std::function<void()> OnApply;

private:
    Tamsel::UiBinding binding_;
};

std::string Joined(std::vector<std::string> ids)
{
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (const std::string& id : ids) {
        text += (text.empty() ? "" : ",") + id;
    }
    return text;
}

class StyleQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        styles.MetricsApplied.Subscribe([this](const std::vector<std::string>& ids) {
            log.push_back("MetricsApplied " + Joined(ids));
        });
        styles.PaintApplied.Subscribe([this] { log.push_back("PaintApplied"); });
    }

    // A shown control, attached under `parent` (the window when none).
    LoggedControl& Control(const std::string& id, QWidget* parent = nullptr)
    {
        auto* control = new LoggedControl(styles, id, log, parent ? parent : &window);
        control->show();
        return *control;
    }

    // Runs the loop until everything queued so far has run: background work runs after the passes.
    void Drain()
    {
        bool drained = false;
        dispatcher.Post(UiPriority::Background, [&drained] { drained = true; });
        ASSERT_TRUE(QTest::qWaitFor([&drained] { return drained; }, 2000));
    }

    Log log;
    BoundWidget::ChosenDefaults defaults;
    Tamsel::UiDispatcher dispatcher;
    InterfaceStyles styles {dispatcher, defaults};
    // Destroyed before the service, as windows are.
    QWidget window;
};

TEST_F(StyleQueueTest, RepeatedRequestsApplyEachControlOnceWithMetricsWhenAnyAskedForThem)
{
    Control("w.a");
    Control("w.b");
    styles.Queue({"w.a"}, false);
    styles.Queue({"w.b", "w.a"}, false);
    styles.Queue({"w.a"}, true);
    EXPECT_TRUE(log.empty()) << "the pass waits for the dispatcher, outside the caller's stack";
    Drain();
    EXPECT_EQ(log, (Log {"apply w.a metrics", "apply w.b", "MetricsApplied w.a", "PaintApplied"}));
}

TEST_F(StyleQueueTest, APaintOnlyPassRaisesPaintAppliedAlone)
{
    Control("w.a");
    styles.Queue({"w.a"}, false);
    Drain();
    EXPECT_EQ(log, (Log {"apply w.a", "PaintApplied"}));
}

TEST_F(StyleQueueTest, ABurstOfRequestsCostsOnePass)
{
    std::vector<std::string> ids;
    for (int index = 0; index < 50; ++index) {
        ids.push_back("w.c" + std::to_string(index));
        Control(ids.back());
    }
    // A density change queues a window's elements in several calls, some of them twice.
    for (const std::string& id : ids) {
        styles.Queue({id}, true);
        styles.Queue({ids.front(), id}, false);
    }
    Drain();
    ASSERT_EQ(log.size(), ids.size() + 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "PaintApplied"), 1);
    EXPECT_EQ(log[ids.size()], "MetricsApplied " + Joined(ids));
    for (const std::string& id : ids) {
        EXPECT_EQ(std::count(log.begin(), log.end(), "apply " + id + " metrics"), 1) << id;
    }

    // With nothing posted a pass does nothing: no notification without a request.
    log.clear();
    styles.Flush();
    Drain();
    EXPECT_TRUE(log.empty());
}

TEST_F(StyleQueueTest, QueuingDuringAPassLeadsToASecondPass)
{
    LoggedControl& a = Control("w.a");
    Control("w.b");
    int calls = 0;
    // The control queues itself again and another one, as a control does whose apply changes a
    // neighbour's size.
    a.OnApply = [this, &calls] {
        if (++calls == 1) {
            styles.Queue({"w.a", "w.b"}, false);
        }
    };
    styles.Queue({"w.a"}, true);
    Drain();
    EXPECT_EQ(log,
        (Log {"apply w.a metrics", "MetricsApplied w.a", "PaintApplied", "apply w.a", "apply w.b",
            "PaintApplied"}));
}

TEST_F(StyleQueueTest, IdsWithoutLiveControlsStillRaiseTheNotifications)
{
    // Never shown: registered but not attached to a tree.
    auto* unattached = new LoggedControl(styles, "w.unattached", log, &window);
    ASSERT_FALSE(unattached->Binding().Attached());
    delete &Control("w.gone");
    // Hidden after it was shown: still in its tree, so it keeps up with the theme for when it returns.
    Control("w.hidden").hide();
    styles.Queue({"w.never-registered", "w.unattached", "w.gone", "w.hidden"}, true);
    Drain();
    EXPECT_EQ(log,
        (Log {"apply w.hidden metrics", "MetricsApplied w.gone,w.hidden,w.never-registered,w.unattached",
            "PaintApplied"}));
}

TEST_F(StyleQueueTest, APassPostedByAServiceThatHasEndedDoesNothing)
{
    // A service over a dispatcher that outlives it, as the application's does.
    std::optional<InterfaceStyles> ended;
    ended.emplace(dispatcher, defaults);
    bool raised = false;
    ended->PaintApplied.Subscribe([&raised] { raised = true; });
    ended->Queue({"w.a", "w.b"}, true);
    ended.reset();
    Drain();
    EXPECT_FALSE(raised);
}

TEST_F(StyleQueueTest, ThemeSwitchesQueueTheWholeCatalogueWithMetrics)
{
    Control("w.a");
    Control("w.b").hide();
    // The catalogue keeps the entry of a control that has gone.
    delete &Control("w.gone");
    styles.ContextChanged.Subscribe([this] { log.push_back("ContextChanged"); });
    // The first switch keeps the theme it starts with, and one repeats the one before.
    for (const std::string theme : {"Dark", "Light", "Light", "Gray"}) {
        SCOPED_TRACE(theme);
        log.clear();
        const std::int64_t epoch = styles.Epoch();
        styles.SetTheme(theme);
        EXPECT_EQ(styles.Theme(), theme);
        EXPECT_EQ(styles.Epoch(), epoch + 1);
        EXPECT_EQ(log, (Log {"ContextChanged"}));
        Drain();
        EXPECT_EQ(log,
            (Log {"ContextChanged", "apply w.a metrics", "apply w.b metrics", "MetricsApplied w.a,w.b,w.gone",
                "PaintApplied"}));
    }
}

TEST_F(StyleQueueTest, AnUnknownThemeChangesNothingAndQueuesNothing)
{
    Control("w.a");
    int changed = 0;
    styles.ContextChanged.Subscribe([&changed] { ++changed; });
    EXPECT_THROW(styles.SetTheme("Blue"), Tamsel::InvalidDataError);
    Drain();
    EXPECT_EQ(styles.Theme(), "Dark");
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(StyleQueueTest, InheritorsFollowParentLinksThroughEveryLevel)
{
    // Each level's id sorts before its parent's, so one sweep over the catalogue finds only the
    // first level.
    QWidget& above = Control("w.z");
    QWidget& root = Control("w.y", &above);
    QWidget& child = Control("w.x", &root);
    QWidget& grandchild = Control("w.m", &child);
    Control("w.a", &grandchild);
    // A sibling of the root and an element elsewhere stay out.
    QWidget& sibling = Control("w.b", &above);
    Control("w.c", &sibling);
    ASSERT_EQ(styles.CatalogueEntry("w.a")->Parent, "w.m");

    EXPECT_EQ(styles.Inheritors({"w.y"}), (std::set<std::string> {"w.y", "w.x", "w.m", "w.a"}));
    EXPECT_EQ(styles.Inheritors({"w.m", "w.b", "w.unknown"}),
        (std::set<std::string> {"w.m", "w.a", "w.b", "w.c", "w.unknown"}));
    EXPECT_EQ(styles.Inheritors({"w.a"}), (std::set<std::string> {"w.a"}));
}

// --- What a discard re-applies ---

// w.panel > w.panel.row > w.panel.row.caption; w.other stands alone.
std::set<std::string> Below(const std::vector<std::string>& ids)
{
    static const std::map<std::string, std::string> parents = {
        {"w.panel.row", "w.panel"}, {"w.panel.row.caption", "w.panel.row"}};
    std::set<std::string> found(ids.begin(), ids.end());
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, parent] : parents) {
            grew = (found.contains(parent) && found.insert(id).second) || grew;
        }
    }
    return found;
}

std::string Key(const std::string& target, const std::string& part, const std::string& state,
    const std::string& property, const std::string& theme = "Dark")
{
    return InterfaceStyles::Key(theme, target, part, state, property);
}

using Values = std::map<std::string, PaintValue>;
using Membership = std::map<std::string, std::string>;

const PaintValue Red = PaintValue::Color({1, 0, 0, 1});
const PaintValue Blue = PaintValue::Color({0, 0, 1, 1});

struct DiscardCase {
    const char* name = "";
    // Values held by both profiles alike.
    Values both = {};
    Values draft = {};
    Values saved = {};
    Membership draftMembers = {};
    Membership savedMembers = {};
    std::set<std::string> paint = {};
    std::set<std::string> metrics = {};
};

const std::set<std::string> PanelAndBelow = {"w.panel", "w.panel.row", "w.panel.row.caption"};
const std::set<std::string> RowAndBelow = {"w.panel.row", "w.panel.row.caption"};

const DiscardCase DiscardCases[] = {
    {.name = "text colour in normal: the element and everything below it",
        .draft = {{Key("w.panel", "text", "normal", "color"), Red}},
        .saved = {{Key("w.panel", "text", "normal", "color"), Blue}},
        .paint = PanelAndBelow},
    {.name = "text colour in hover: the element alone",
        .draft = {{Key("w.panel", "text", "hover", "color"), Red}},
        .paint = {"w.panel"}},
    {.name = "font in normal: metrics of the element and everything below it",
        .saved = {{Key("w.panel.row", "font", "normal", "size"), PaintValue::Num(14)}},
        .metrics = RowAndBelow},
    {.name = "layout: metrics of the element only",
        .draft = {{Key("w.panel", "layout", "normal", "gap"), PaintValue::Num(4)}},
        .saved = {{Key("w.panel", "layout", "normal", "gap"), PaintValue::Num(6)}},
        .metrics = {"w.panel"}},
    {.name = "backing colour: paint of the element only",
        .draft = {{Key("w.panel", "backing", "normal", "color"), Red}},
        .paint = {"w.panel"}},
    {.name = "another theme's value: nothing",
        .draft = {{Key("w.panel", "text", "normal", "color", "Light"), Red},
            {Key("w.other", "layout", "normal", "gap", "Gray"), PaintValue::Num(2)}}},
    {.name = "the same value in both: nothing",
        .draft = {{Key("w.panel", "font", "normal", "size"), PaintValue::Num(14)}},
        .saved = {{Key("w.panel", "font", "normal", "size"), PaintValue::Num(14)}}},
    {.name = "group value: the members of either profile under the theme",
        .both = {{Key("@g", "backing", "normal", "color"), Blue}},
        .draft = {{Key("@g", "layout", "normal", "gap"), PaintValue::Num(4)}},
        .draftMembers = {{"Dark|w.other", "g"}, {"Light|w.panel", "g"}, {"Dark|w.panel.row", "h"}},
        .savedMembers = {{"Dark|w.other", "g"}, {"Dark|w.panel.row.caption", "g"}},
        // The row and the caption change group too: the row's new group has no values, the
        // caption's old one has the layout value.
        .paint = {"w.panel.row"},
        .metrics = {"w.other", "w.panel.row.caption"}},
    {.name = "group text colour in normal: the members and everything below them",
        .draft = {{Key("@g", "text", "normal", "color"), Red}},
        .draftMembers = {{"Dark|w.panel.row", "g"}},
        .savedMembers = {{"Dark|w.panel.row", "g"}},
        .paint = RowAndBelow},
    {.name = "new group with a font value: metrics of the element and below",
        .both = {{Key("@g", "font", "normal", "weight"), PaintValue::Num(700)}},
        .draftMembers = {{"Dark|w.panel", "g"}},
        .metrics = PanelAndBelow},
    {.name = "group left with a layout value: metrics of the element alone",
        .both = {{Key("@g", "layout", "normal", "gap"), PaintValue::Num(4)}},
        .savedMembers = {{"Dark|w.panel", "g"}},
        .metrics = {"w.panel"}},
    {.name = "group with a text colour in normal: paint of the element and below",
        .both = {{Key("@g", "text", "normal", "color"), Red}},
        .draftMembers = {{"Dark|w.panel.row", "g"}},
        .paint = RowAndBelow},
    {.name = "group with a text colour in hover only: paint of the element alone",
        .both = {{Key("@g", "text", "hover", "color"), Red}},
        .draftMembers = {{"Dark|w.panel.row", "g"}},
        .paint = {"w.panel.row"}},
    {.name = "group without values: paint of the element alone",
        .draftMembers = {{"Dark|w.panel", "g"}},
        .paint = {"w.panel"}},
    {.name = "from a layout group to a text group: values of either group count",
        .both = {{Key("@g", "layout", "normal", "gap"), PaintValue::Num(4)},
            {Key("@h", "text", "normal", "color"), Red}},
        .draftMembers = {{"Dark|w.panel.row", "g"}},
        .savedMembers = {{"Dark|w.panel.row", "h"}},
        .metrics = RowAndBelow},
    {.name = "the group's values of another theme do not count",
        .both = {{Key("@g", "font", "normal", "size", "Light"), PaintValue::Num(14)}},
        .draftMembers = {{"Dark|w.panel", "g"}},
        .paint = {"w.panel"}},
    {.name = "membership changed in another theme: nothing",
        .both = {{Key("@g", "font", "normal", "size"), PaintValue::Num(14)}},
        .draftMembers = {{"Light|w.panel", "g"}}},
};

TEST(StyleQueueDiscardTest, ADiscardReappliesWhatTheDraftChangedInTheTheme)
{
    for (std::size_t row = 0; row < std::size(DiscardCases); ++row) {
        const DiscardCase& test = DiscardCases[row];
        SCOPED_TRACE("row " + std::to_string(row) + ": " + test.name);
        Tamsel::InterfaceProfile draft;
        Tamsel::InterfaceProfile saved;
        for (Tamsel::InterfaceProfile* profile : {&draft, &saved}) {
            profile->Values = test.both;
            profile->Groups = {{"g", {"g", "Группа g", "panel"}}, {"h", {"h", "Группа h", "panel"}}};
        }
        draft.Values.insert(test.draft.begin(), test.draft.end());
        saved.Values.insert(test.saved.begin(), test.saved.end());
        draft.Membership = test.draftMembers;
        saved.Membership = test.savedMembers;

        const Tamsel::DiscardChanges changes = Tamsel::DiscardChanges::Between("Dark", draft, saved, Below);
        EXPECT_EQ(changes.Paint, test.paint);
        EXPECT_EQ(changes.Metrics, test.metrics);
        // Which side holds the draft does not matter: a difference is a difference.
        const Tamsel::DiscardChanges swapped = Tamsel::DiscardChanges::Between("Dark", saved, draft, Below);
        EXPECT_EQ(swapped.Paint, test.paint);
        EXPECT_EQ(swapped.Metrics, test.metrics);
    }
}

}
