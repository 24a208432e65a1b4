// The sizes of buttons, fields and panels at each density level, always from the control's
// baseline so that switching levels never accumulates.
#include "toolkit/windows/density/DensityManager.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/IUiBound.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/WrapLayout.h"

#include <QBoxLayout>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace Tamsel {

namespace {

// NaN means "not decided". It equals nothing, itself included, so it has to be tested with
// std::isnan.
constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

bool OneOf(const std::string& value, std::initializer_list<std::string_view> options)
{
    return std::ranges::any_of(options, [&value](std::string_view option) { return value == option; });
}

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// A size counts as fixed only where both limits agree: a fixed height of 32 gives 32, while a
// widget with its default limits gives NaN.
double FixedOrUnset(int minimum, int maximum) { return minimum == maximum ? minimum : Unset; }

// What one rule of the button table decides; members it leaves unset keep the button's value.
struct ButtonSizes {
    double Width = Unset;
    double Height = Unset;
    double IconSize = Unset;
    double PadX = Unset;
    // Optional, unlike the others, because NaN is a value to hand on here: an empty member leaves
    // the button's IconX alone, while NaN clears an offset set earlier.
    std::optional<double> IconX;
};

// Both marks are needed: the parent lays out with a WrapLayout and carries the tag. The same
// button elsewhere falls through to the general tool rules.
bool InAlignPairs(const UButton& button)
{
    const QWidget* parent = button.parentWidget();
    return parent && dynamic_cast<const WrapLayout*>(parent->layout())
        && parent->property("tag").toString() == QStringLiteral("align-pairs");
}

ButtonSizes Sized(double width, double height, double iconSize = Unset)
{
    ButtonSizes sizes;
    sizes.Width = width;
    sizes.Height = height;
    sizes.IconSize = iconSize;
    return sizes;
}

// The first matching rule wins, so the narrow ones must stay above the broad ones. All sizes are
// derived from the baseline or from constants, never from the button's present size, so repeated
// calls give the same result.
ButtonSizes ButtonRules(const UButton& button, const DensityManager::Baseline& b, bool compact, bool largeHits)
{
    const UiDescriptor& d = button.Descriptor();
    const double hit = largeHits ? 40 : 32;
    const bool iconFamily = OneOf(d.Family, {"icon", "iconToggle"});
    const bool tools = d.Id.starts_with("editor.tools.") || d.Id.starts_with("editor.toolbar.");
    if (button.ToolCaption && tools) {
        return Sized(58, 44, 18);
    }
    // Has to precede the icon rule below, which would otherwise give an icon button in such a pair
    // 32 or 40 instead of 28.
    if (d.Id.starts_with("editor.tools.align") && InAlignPairs(button)) {
        return Sized(28, 28, 16);
    }
    if (iconFamily && tools) {
        return Sized(hit, hit, compact ? 12 : b.Art);
    }
    if (d.Role == "numericHalf") {
        return Sized(Unset, compact ? 13 : b.H);
    }
    if (d.Id.starts_with("editor.layers.") && d.Family == "row") {
        ButtonSizes sizes = Sized(Unset, largeHits ? 40 : b.H, b.Art);
        sizes.PadX = 8;
        return sizes;
    }
    if (iconFamily && d.Id.starts_with("editor.layers.")) {
        // Not yet done here: the right margin of max(spare, 0) (plus side + 4 after ".lock"), since
        // the toolkit's layouts fix a child's margins when it is added.
        const double side = largeHits ? 40 : b.H;
        // Spare is what remains of an 8 pixel margin after the centred icon's own side gap. With
        // side 24 and art 16 it is 8 - 4 = 4, and no offset is needed. With side 40 it is 8 - 12 =
        // -4, so the icon starts at 40 - 8 - 16 = 16 and ends 8 before the right edge.
        const double spare = 8 - (side - b.Art) / 2;
        ButtonSizes sizes = Sized(side, side, b.Art);
        sizes.IconX = spare < 0 ? side - 8 - b.Art : Unset;
        return sizes;
    }
    if (d.Id == "editor.left.layers.header") {
        return Sized(Unset, largeHits ? 40 : b.H);
    }
    if (button.FieldLook) {
        return Sized(140, largeHits ? 40 : 28);
    }
    if (d.Id == "editor.barcode.reset") {
        return Sized(Unset, 28);
    }
    if (d.Family == "disclosure") {
        return Sized(Unset, largeHits ? 40 : compact ? 32 : b.H);
    }
    // Large hit areas take precedence over the compact level and raise the height to at least 40.
    // Otherwise compact takes off 4 but stops at 32: 40 becomes 36, and 34 becomes 32. An unset
    // height fails the test and is passed on as NaN below.
    if (!std::isnan(b.H) && b.H >= 28) {
        return Sized(Unset, largeHits ? std::max(40.0, b.H) : compact ? std::max(32.0, b.H - 4) : b.H);
    }
    // No rule: the button keeps its own height at every level.
    return Sized(Unset, b.H);
}

// Width, icon size and padding are written only where a rule set them, so the button keeps its
// present value otherwise. The two heights are assigned on every call, which is how a return from
// compact clears the backing height. The text is sized last, once all of these are in place.
void ApplyButton(UButton& button, const DensityManager::Baseline& b, bool compact, bool largeHits)
{
    const ButtonSizes sizes = ButtonRules(button, b, compact, largeHits);
    if (!std::isnan(sizes.Width)) {
        button.setFixedWidth(static_cast<int>(std::ceil(sizes.Width)));
    }
    if (!std::isnan(sizes.IconSize)) {
        button.IconSize = sizes.IconSize;
    }
    if (!std::isnan(sizes.PadX)) {
        button.PadX = sizes.PadX;
    }
    if (sizes.IconX) {
        button.IconX = *sizes.IconX;
    }
    button.DensityHeight = sizes.Height;
    button.BackingHeight
        = compact && OneOf(button.Descriptor().Family, {"button", "icon", "iconToggle", "toggle"}) ? 28 : Unset;
    button.SizeText();
    button.update();
}

// Only the last line depends on the level; fields named by the earlier tests have the same width
// at both.
double NumericFieldWidth(const UField& field, bool compact)
{
    const std::string& id = field.Descriptor().Id;
    if (OneOf(id, {"print-window.from", "print-window.to"})) {
        return 64;
    }
    if (OneOf(id, {"print-window.copies", "print-window.speed", "print-window.density"})) {
        return 88;
    }
    if (UiDefaults::DesignNumberField(id)) {
        return 112;
    }
    return compact ? 80 : 75;
}

void ApplyField(UField& field, bool compact)
{
    // The heights are the field's own rule, which reads the window's level at every metrics pass.
    if (field.Descriptor().Role == "numericField") {
        field.setFixedWidth(static_cast<int>(NumericFieldWidth(field, compact)));
    }
}

void ApplyPanel(UPanel& panel, bool compact)
{
    const std::string& id = panel.Binding().Descriptor().Id;
    QBoxLayout* stack = panel.ChildStack();
    // Only root panels of the inspector and the left side that have a child stack are spaced;
    // every other panel keeps its spacing.
    if (!stack || !id.ends_with(".root") || !(id.starts_with("editor.inspector.") || id.starts_with("editor.left."))) {
        return;
    }
    // The condition groups as (layers root or not compact). The layers root therefore has a gap of
    // 5 at both levels, and the other roots drop to 3 when compact.
    panel.DensityGap = id == "editor.left.layers.root" || !compact ? 5 : 3;
    stack->setSpacing(static_cast<int>(panel.DensityGap));
}

}

bool operator==(const DensityManager::Baseline& a, const DensityManager::Baseline& b)
{
    return Same(a.H, b.H) && Same(a.W, b.W) && Same(a.Min, b.Min) && Same(a.Art, b.Art) && Same(a.Slot, b.Slot);
}

// The first call must come before any density metric reaches the control, since it reads live
// sizes: taken later, it would record a width or icon size that ApplyButton had set, and the true
// one would be lost.
DensityManager::Baseline DensityManager::Original(const QWidget& control)
{
    if (const auto known = baselines_.find(&control); known != baselines_.end()) {
        return known->second;
    }
    Baseline baseline {
        .H = FixedOrUnset(control.minimumHeight(), control.maximumHeight()),
        .W = FixedOrUnset(control.minimumWidth(), control.maximumWidth()),
        .Min = static_cast<double>(control.minimumHeight()),
    };
    if (const auto* button = dynamic_cast<const UButton*>(&control)) {
        baseline.Art = button->IconSize;
        baseline.Slot = button->IconBox;
    }
    baselines_.emplace(&control, baseline);
    // Removes the entry with its control, so a new control at the same address does not inherit a
    // stale baseline.
    QObject::connect(&control, &QObject::destroyed, &connections_, [this, key = &control] { baselines_.erase(key); });
    return baseline;
}

void DensityManager::ApplyMetric(QWidget& control, bool compact)
{
    auto* bound = dynamic_cast<IUiBound*>(&control);
    // Plain widgets come through here too, because ApplyMetrics walks the whole tree; without a
    // binding there is no descriptor to choose a rule by.
    if (!bound) {
        return;
    }
    // Taken before the exemption test, so every styled control has its baseline.
    const Baseline baseline = Original(control);
    if (DensityRules::Exempt(bound->Binding().Descriptor().Window)) {
        return;
    }
    if (auto* button = dynamic_cast<UButton*>(&control)) {
        ApplyButton(*button, baseline, compact, largeHits_);
    } else if (auto* field = dynamic_cast<UField*>(&control)) {
        ApplyField(*field, compact);
    } else if (auto* panel = dynamic_cast<UPanel*>(&control)) {
        ApplyPanel(*panel, compact);
    }
}

}
