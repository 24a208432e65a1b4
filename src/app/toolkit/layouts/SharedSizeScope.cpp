// Shared-size groups: the scope gathers each group's tallest own height from its grids.
#include "toolkit/layouts/SharedSizeScope.h"

#include "toolkit/layouts/GridLayout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Tamsel {
namespace {

// The widget's scope, set only by Mark.
constexpr char SharedSizeScopeProperty[] = "tamselSharedSizeScope";

// Keeps one height per shared-size group for the grids under a marked widget. Mark attaches the
// scope as a child object and records it in a property of the widget, where Of finds it by walking
// up the parents. Each layout request reaching the widget runs Refresh, which gathers the heights
// again; between requests Height answers from the last result.
SharedSizeScope* OwnScope(const QWidget& widget)
{
    return static_cast<SharedSizeScope*>(widget.property(SharedSizeScopeProperty).value<QObject*>());
}

}

SharedSizeScope::SharedSizeScope(QWidget& widget) : QObject(&widget), widget_(widget)
{
    widget.installEventFilter(this);
}

SharedSizeScope::~SharedSizeScope() { widget_.setProperty(SharedSizeScopeProperty, QVariant()); }

SharedSizeScope& SharedSizeScope::Mark(QWidget& widget)
{
    if (SharedSizeScope* scope = OwnScope(widget)) {
        return *scope;
    }
    auto* scope = new SharedSizeScope(widget);
    // Stored as QObject*, the type OwnScope reads back before casting down.
    widget.setProperty(SharedSizeScopeProperty, QVariant::fromValue(static_cast<QObject*>(scope)));
    // Grids already inside measured without their partners.
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::LayoutRequest));
    return *scope;
}

SharedSizeScope* SharedSizeScope::Of(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (SharedSizeScope* scope = OwnScope(*widget)) {
            return scope;
        }
    }
    return nullptr;
}

// Also 0 until the first layout request has been handled.
int SharedSizeScope::Height(const std::string& group) const
{
    const auto found = heights_.find(group);
    return found == heights_.end() ? 0 : found->second;
}

bool SharedSizeScope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &widget_ && event->type() == QEvent::LayoutRequest) {
        Refresh();
    }
    // The event is only observed: the widget must still receive its layout request.
    return false;
}

void SharedSizeScope::Refresh()
{
    std::vector<GridLayout*> grids;
    std::map<std::string, int> heights;
    QList<QWidget*> widgets = widget_.findChildren<QWidget*>();
    widgets.prepend(&widget_);
    for (QWidget* widget : widgets) {
        auto* grid = dynamic_cast<GridLayout*>(widget->layout());
        // A grid below a nested scope belongs to that scope and is left out here.
        if (!grid || !grid->HasSharedRows() || Of(widget) != this) {
            continue;
        }
        // Listed before the visibility test, so a hidden grid adds no height but is still
        // invalidated when the heights change.
        grids.push_back(grid);
        if (widget != &widget_ && !widget->isVisibleTo(&widget_)) {
            continue;
        }
        for (const auto& [group, height] : grid->OwnSharedHeights()) {
            int& tallest = heights[group];
            tallest = std::max(tallest, height);
        }
    }
    // Invalidating the grids leads to further layout requests; stopping at equal heights keeps
    // this from going round forever. With own heights 20 and 28 the group gets 28, and the next
    // look finds 28 again.
    if (heights == heights_) {
        return;
    }
    heights_ = std::move(heights);
    for (GridLayout* grid : grids) {
        grid->invalidate();
    }
}

}
