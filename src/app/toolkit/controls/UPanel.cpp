/*
 * Paints a styled backing, and for certain roles and ids a border, behind an optional child. The
 * style binding holds the descriptor and is given a callback into Apply, which schedules a repaint
 * and, when metrics are concerned, first rewrites the margins and the child's gap. Describe fills
 * a descriptor's metrics from the child's present spacing and the given paddings. Colours are not
 * stored: each paint resolves them again for the state BackingState picks.
 */
#include "toolkit/controls/UPanel.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/controls/BoundAccessible.h"
#include "toolkit/layouts/StackLayout.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Tamsel {

namespace {

// A child laid out in a row or a column: the panel sets its gap.
QBoxLayout* StackOf(const QWidget* child)
{
    // Null for a missing child, a child without a layout and one whose layout is no row or column.
    return child ? qobject_cast<QBoxLayout*>(child->layout()) : nullptr;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> options)
{
    for (const char* option : options) {
        if (value == option) {
            return true;
        }
    }
    return false;
}

}

UPanel::UPanel(UiContext& context, UiDescriptor descriptor, QWidget* child, QMargins paddings, QWidget* parent)
    : QWidget(parent)
    , child_(child)
    , binding_(context.Styles(), this, std::move(descriptor), UiBinding::ApplyCallback([this](bool metrics) {
        Apply(metrics);
    }))
{
    BoundAccessible::Install();
    auto* layout = StackLayout(this, paddings);
    if (child_) {
        layout->addWidget(child_);
    }
    // Has to follow StackLayout, because ApplyLayoutMetrics uses layout() unchecked.
    Apply(true);
}

UiDescriptor UPanel::Describe(const std::string& id, const std::string& name, const std::string& role,
    const QWidget* child, QMargins paddings, bool metrics)
{
    UiDescriptor descriptor = UiContext::Describe(id, name, "panel", role, std::nullopt, false, true, metrics);
    if (metrics) {
        const QBoxLayout* stack = StackOf(child);
        descriptor.Metrics = std::map<std::string, double> {
            {"gap", stack ? std::max(stack->spacing(), 0) : 0},
            {"paddingLeft", paddings.left()},
            {"paddingRight", paddings.right()},
            {"paddingTop", paddings.top()},
            {"paddingBottom", paddings.bottom()},
        };
    }
    return descriptor;
}

void UPanel::Apply(bool metrics)
{
    if (metrics) {
        ApplyLayoutMetrics();
        updateGeometry();
    }
    update();
}

void UPanel::ApplyLayoutMetrics()
{
    const UiDescriptor& d = binding_.Descriptor();
    // Without a layout part the margins given at construction stay as they are.
    if (!d.Part("layout")) {
        return;
    }
    const InterfaceStyles& styles = binding_.Styles();
    const auto number = [&](const char* property) {
        return styles.Resolve(d, "layout", "normal", property).first.Number();
    };
    // Rounds to the nearest pixel, so 7.5 becomes 8; a property with no number counts as 0.
    const auto whole = [&](const char* property) { return static_cast<int>(std::lround(number(property).value_or(0))); };
    layout()->setContentsMargins(whole("paddingLeft"), whole("paddingTop"), whole("paddingRight"), whole("paddingBottom"));
    if (QBoxLayout* stack = StackOf(Child())) {
        // NaN in DensityGap means no override: the styled gap applies then, or 4 when the style
        // has none. Any other value wins over the style.
        const double gap = std::isnan(DensityGap) ? number("gap").value_or(4) : DensityGap;
        stack->setSpacing(static_cast<int>(std::lround(gap)));
    }
}

QBoxLayout* UPanel::ChildStack() const { return StackOf(Child()); }

std::string UPanel::BackingState() const
{
    const UiDescriptor& d = binding_.Descriptor();
    const QWidget* owner = window();
    // A panel that is its own window, as before it is placed in one, counts as active.
    const bool active = !owner || owner == this || owner->isActiveWindow();
    if (d.Role == "titleBackdrop") {
        return active ? "normal" : "inactive";
    }
    if (d.Role == "activeTab") {
        return active ? "selected" : "inactive";
    }
    return d.Family == "disclosure" && underMouse() ? "hover" : "normal";
}

QBrush UPanel::Background() const
{
    const InterfaceStyles& styles = binding_.Styles();
    const std::string state = BackingState();
    if (styles.Resolve(binding_.Descriptor(), "backing", state, "visible").first.Flag() == false) {
        // A transparent fill leaves whatever lies under the panel showing.
        return Qt::transparent;
    }
    return UiDefaults::Brush(styles.Resolve(binding_.Descriptor(), "backing", state, "color").first);
}

bool UPanel::OwnsBorder() const
{
    // Matches either the role or the exact id; for all other panels BorderBrush returns nothing
    // and BorderThickness 0, so paintEvent draws no border.
    const UiDescriptor& d = binding_.Descriptor();
    return IsOneOf(d.Role, {"sheetPlacedWell", "sheetListWell", "dataConfigurationTrack", "dataConfigurationRow"})
        || IsOneOf(d.Id, {"sheets.pages.orientation.enclosure", "editor.left.sheet.orientation.enclosure"});
}

std::optional<QBrush> UPanel::BorderBrush() const
{
    if (!OwnsBorder()) {
        return std::nullopt;
    }
    return UiDefaults::Brush(binding_.Styles().Resolve(binding_.Descriptor(), "border", "normal", "color").first);
}

double UPanel::BorderThickness() const
{
    if (!OwnsBorder()
        || binding_.Styles().Resolve(binding_.Descriptor(), "border", "normal", "visible").first.Flag() == false) {
        return 0;
    }
    return binding_.Descriptor().Role == "dataConfigurationRow" ? 1 : 0.7;
}

bool UPanel::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        Apply(true);
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // Hover changes the backing of the disclosure family only, so other panels skip the
        // repaint.
        if (binding_.Descriptor().Family == "disclosure") {
            Apply(false);
        }
        break;
    case QEvent::ActivationChange:
        // The titleBackdrop and activeTab backings depend on whether the window is active.
        update();
        break;
    default:
        break;
    }
    return handled;
}

void UPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = rect();
    painter.fillRect(box, Background());
    const double thickness = BorderThickness();
    if (const auto border = BorderBrush(); border && thickness > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Under the path's default odd-even fill, two nested rectangles leave only the frame
        // between them. A box of 100 by 40 with thickness 0.7 has an inner rectangle of 98.6 by
        // 38.6, so the border lies wholly inside the panel.
        QPainterPath ring;
        ring.addRect(box);
        ring.addRect(box.adjusted(thickness, thickness, -thickness, -thickness));
        painter.fillPath(ring, *border);
    }
}

}
