// A box around one child with a backing colour, an optional border and paddings from the style engine.
#pragma once

#include "appearance/elements/IUiBound.h"
#include "appearance/elements/UiBinding.h"
#include "appearance/elements/UiDescriptor.h"

#include <QBrush>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <limits>
#include <optional>
#include <string>

class QBoxLayout;

namespace Tamsel {

class UiContext;

// Resolves its backing and border at every paint and its paddings and the child's gap at every
// apply with metrics, so a theme change shows at the next pass. UI thread only; the context's style
// engine must outlive it.
class UPanel final : public QWidget, public IUiBound {
public:
    // Takes the child over; paddings stand until a layout part of the style gives its own.
    UPanel(UiContext& context, UiDescriptor descriptor, QWidget* child, QMargins paddings, QWidget* parent = nullptr);

    // A panel's descriptor: family "panel", no border part of its own. With metrics it has a layout
    // part whose built-in values are the given paddings and the child's spacing (0 unless the child
    // is laid out in a box).
    static UiDescriptor Describe(const std::string& id, const std::string& name, const std::string& role,
        const QWidget* child, QMargins paddings, bool metrics);

    UiBinding& Binding() override { return binding_; }
    // Metrics take the paddings and gap anew and re-measure; paint alone repaints.
    void Apply(bool metrics);

    // None once the child has been taken out of the panel (or deleted).
    QWidget* Child() const noexcept { return child_ && child_->parentWidget() == this ? child_.data() : nullptr; }
    // The gap of a child laid out in a row or a column, when the density manager decided it: it
    // stands over the style's gap. NaN: the style's.
    double DensityGap = std::numeric_limits<double>::quiet_NaN();
    // The child's row or column layout, if it has one.
    QBoxLayout* ChildStack() const;
    // The state the backing is resolved in: window activity for title backdrops and active tabs,
    // the pointer for disclosures.
    std::string BackingState() const;
    QBrush Background() const;
    // Only the wells, tracks and orientation enclosures draw a border; none for every other panel.
    std::optional<QBrush> BorderBrush() const;
    double BorderThickness() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool OwnsBorder() const;
    void ApplyLayoutMetrics();

    QPointer<QWidget> child_;
    UiBinding binding_;
};

}
