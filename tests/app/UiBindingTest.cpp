// Bindings of styled controls: the place in the widget tree they learn when shown, re-application,
// and the descriptor changes that register them again.
#include "StyleEngineFixture.h"

#include "appearance/elements/UiContracts.h"
#include "core/services/TamselError.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using StyleEngineFixture::StyleEngineFixture;

// Exercises how a bound control registers with the style engine and what the catalogue then holds.
// Controls made with Shown are checked from two sides: the descriptor in their own binding and the
// catalogue entry under their id. Callbacks hooked on styles count the changes, and a control's
// applied list keeps the argument of each Apply that reached it, true for metrics and false for
// paint.
class UiBindingTest : public StyleEngineFixture {};

TEST_F(UiBindingTest, AShownControlLearnsItsEnclosingElementsAndItsBackgroundOwner)
{
    int catalogueChanges = 0;
    std::vector<QWidget*> attached;
    styles.CatalogueChanged = [&] { ++catalogueChanges; };
    styles.ElementAttached = [&](QWidget& control) { attached.push_back(&control); };

    auto* panel = Shown("w.panel", "panel");
    // A plain widget between bound ones is passed over; a caption has no backing.
    auto* plain = new QWidget(panel);
    auto* caption = Shown("w.panel.caption", "caption", plain);
    // The caption was shown inside a hidden widget, and Qt keeps such a child invisible until its
    // parent appears. Without this call the caption would still be hidden when inner is placed in
    // it.
    plain->show();
    auto* inner = Shown("w.panel.caption.inner", "caption", caption);

    const auto* entry = styles.CatalogueEntry("w.panel.caption.inner");
    ASSERT_NE(entry, nullptr);
    // Parent and background owner part ways here. Going up from inner, the nearest bound element
    // is w.panel.caption, but the nearest one with a backing is w.panel.
    EXPECT_EQ(entry->Parent, "w.panel.caption");
    EXPECT_EQ(entry->BackgroundOwner, "w.panel");
    EXPECT_EQ(styles.CatalogueEntry("w.panel.caption")->Parent, "w.panel");
    EXPECT_EQ(styles.CatalogueEntry("w.panel")->Parent, std::nullopt);
    EXPECT_EQ(inner->Binding().Descriptor().Parent, "w.panel.caption");
    EXPECT_NE(std::find(attached.begin(), attached.end(), inner), attached.end());
    EXPECT_GT(catalogueChanges, 0);

    // Showing again in the same place changes nothing in the catalogue.
    const int before = catalogueChanges;
    // The second showing finds the same ancestors, so listeners to the catalogue must not be woken
    // again.
    inner->hide();
    inner->show();
    EXPECT_EQ(catalogueChanges, before);
}

TEST_F(UiBindingTest, AControlMovedUnderAnotherElementGetsItsNewParentWhenShownThere)
{
    auto* first = Shown("w.first", "panel");
    auto* second = Shown("w.second", "row");
    auto* moved = Shown("w.moved", "button", first);
    ASSERT_EQ(styles.CatalogueEntry("w.moved")->Parent, "w.first");

    moved->setParent(second);
    EXPECT_FALSE(moved->Binding().Live()) << "Qt hides a control that changes parent";
    // The new place is read only after this call: setParent leaves the control hidden even under a
    // visible parent, and a control learns its place when it is shown.
    moved->show();
    EXPECT_EQ(styles.CatalogueEntry("w.moved")->Parent, "w.second");
    EXPECT_EQ(styles.CatalogueEntry("w.moved")->BackgroundOwner, "w.second");
}

TEST_F(UiBindingTest, LiveOnlyWhileAttachedAndVisible)
{
    auto detached = std::make_unique<BoundWidget::BoundWidget>(styles, "w.detached", "button");
    EXPECT_FALSE(detached->Binding().Live());
    EXPECT_FALSE(detached->Binding().Attached());
    auto* shown = Shown("w.shown", "button");
    EXPECT_TRUE(shown->Binding().Live());
    shown->hide();
    EXPECT_FALSE(shown->Binding().Live());
    EXPECT_TRUE(shown->Binding().Attached());
    EXPECT_EQ(shown->Binding().View(), shown);
}

TEST_F(UiBindingTest, ApplyReachesOnlyAttachedControls)
{
    auto detached = std::make_unique<BoundWidget::BoundWidget>(styles, "w.detached", "button");
    // A call on a control that never attached is dropped without an error and without reaching its
    // callback.
    detached->Binding().Apply(true);
    EXPECT_TRUE(detached->applied.empty());

    auto* shown = Shown("w.shown", "button");
    shown->Binding().Apply(false);
    shown->Binding().Apply(true);
    // The exact list also proves that no application is left over from the showing itself: two
    // calls give two entries, in call order.
    EXPECT_EQ(shown->applied, (std::vector<bool> {false, true}));
}

TEST_F(UiBindingTest, TheCallbackWithoutArgumentRunsForPaintAndMetricsAlike)
{
    int calls = 0;
    QWidget control(&window);
    control.show();
    // The callback type takes no argument, so it cannot tell paint from metrics and must run for
    // both. A count of 2 also means that making the binding does not run it.
    Tamsel::UiBinding binding(styles, &control,
        Tamsel::UiContext::Describe("w.plain", "Простой", "panel", "", std::nullopt), std::function<void()>([&] { ++calls; }));
    binding.Apply(false);
    binding.Apply(true);
    EXPECT_EQ(calls, 2);
}

TEST_F(UiBindingTest, ContentFieldsLoseTheirTextAndFont)
{
    auto* field = Shown("w.name", "field");
    field->Binding().ContentField(styles);
    const auto& descriptor = styles.CatalogueEntry("w.name");
    ASSERT_NE(descriptor, nullptr);
    std::vector<std::string> parts;
    for (const auto& part : descriptor->Parts) {
        parts.push_back(part.Id);
    }
    // The field contract lists backing, text, font, border and focus; taking out text and font
    // leaves these three in their old order.
    EXPECT_EQ(parts, (std::vector<std::string> {"backing", "border", "focus"}));
    EXPECT_FALSE(Tamsel::UiContracts::Supports(field->Binding().Descriptor(), "text", "color", "normal"));
}

TEST_F(UiBindingTest, RoleChangesRegisterOnlyWhenTheRoleDiffers)
{
    auto* button = Shown("w.save", "button", nullptr, "secondary");
    int changes = 0;
    // Hooked only now, so that the registrations made while showing the button are not counted.
    styles.CatalogueChanged = [&] { ++changes; };
    button->Binding().SetRole(styles, "secondary");
    EXPECT_EQ(changes, 0);
    button->Binding().SetRole(styles, "primary");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(styles.CatalogueEntry("w.save")->Role, "primary");
    EXPECT_EQ(styles.CatalogueEntry("w.save")->Parent, std::nullopt) << "the place in the tree survives";
}

TEST_F(UiBindingTest, ARenamedControlIsFoundOnlyUnderItsNewIdAndItsChildrenLearnTheNewParent)
{
    auto* row = Shown("w.rows.r5", "panel");
    auto* cell = Shown("w.rows.r5.c0", "caption", row);
    // Only the id, window and name are filled in. The family must come through from the first
    // registration and the parent from the widget tree, not from the empty fields here.
    Tamsel::UiDescriptor named;
    named.Id = "w.rows.r30";
    named.Window = "w";
    named.Name = "Строка 31";
    row->Binding().Rename(named);
    // The row goes first, so its new id already stands when the cell is registered again beneath
    // it.
    named.Id = "w.rows.r30.c0";
    named.Name = "текст";
    cell->Binding().Rename(named);

    EXPECT_EQ(styles.Find("w.rows.r5"), nullptr);
    EXPECT_EQ(styles.Find("w.rows.r5.c0"), nullptr);
    ASSERT_NE(styles.Find("w.rows.r30"), nullptr);
    EXPECT_EQ(styles.Find("w.rows.r30")->View(), row);
    EXPECT_EQ(styles.Find("w.rows.r30.c0")->View(), cell);
    const auto* entry = styles.CatalogueEntry("w.rows.r30.c0");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Parent, "w.rows.r30");
    EXPECT_EQ(entry->Family, "caption") << "only the id and the name change";
    EXPECT_EQ(styles.CatalogueEntry("w.rows.r30")->Name, "Строка 31");

    // Another live control under the id is refused, as a new control would be.
    auto* other = Shown("w.rows.r31", "panel");
    named.Id = "w.rows.r31";
    EXPECT_THROW(row->Binding().Rename(named), Tamsel::InvalidDataError);
    EXPECT_EQ(styles.Find("w.rows.r31")->View(), other);
}

TEST_F(UiBindingTest, AStyleOwnerMustBeAnotherKnownElementWithoutAnOwner)
{
    // All three are buttons, so a refusal cannot come from differing families.
    auto* owner = Shown("w.owner", "button");
    auto* follower = Shown("w.follower", "button");
    auto* second = Shown("w.second", "button");
    // Answers true only when the call throws InvalidDataError; another exception escapes and fails
    // the test. The descriptor is copied first, so that a change made before the throw would show.
    const auto refused = [&](BoundWidget::BoundWidget* control, const std::string& ownerId) {
        const auto before = control->Binding().Descriptor();
        try {
            control->Binding().SetStyleOwner(styles, ownerId);
        } catch (const Tamsel::InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), "Некорректный общий владелец оформления.");
            EXPECT_EQ(control->Binding().Descriptor(), before) << "unchanged";
            return true;
        }
        return false;
    };
    EXPECT_TRUE(refused(follower, "w.follower"));
    EXPECT_TRUE(refused(follower, "w.unknown"));
    // This has to succeed before the last check: only once w.follower has an owner would second,
    // follower and owner form a chain.
    follower->Binding().SetStyleOwner(styles, "w.owner");
    EXPECT_EQ(styles.CatalogueEntry("w.follower")->StyleOwner, "w.owner");
    EXPECT_TRUE(refused(second, "w.follower")) << "no chains of owners";
    (void)owner;
}

}
