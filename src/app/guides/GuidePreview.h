// The layout form's picture of the label with the guides the layout would make, each guide on
// whole pixels so that it shows as one sharp line.
#pragma once

#include "core/json/Json.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

namespace Tamsel {

class UiContext;

// UI thread only; the context must outlive the preview.
class GuidePreview final : public QWidget {
public:
    // Room around the label, both sides together, in each direction.
    static constexpr double Room = 48;

    // The label's "widthMM" and "heightMM" are read here, each taken as at least 1 mm; a label that
    // lacks one fails with TamselError.
    GuidePreview(UiContext& context, const Orvane::Core::Json& label, QWidget* parent = nullptr);

    // Draws these guides ({"orientation", "positionMM"}) in the colour {r, g, b, a} from the next
    // paint on. A colour that does not read fails with TamselError and changes nothing.
    void SetGuides(Orvane::Core::Json guides, const Orvane::Core::Json& color);
    const Orvane::Core::Json& Guides() const noexcept { return guides_; }
    QColor GuideColour() const noexcept { return colour_; }

    // Pixels per millimetre: the largest scale that leaves the room; nothing is drawn at 0 or less.
    double Scale() const;
    // The label's rectangle at that scale, centred; empty when nothing is drawn.
    QRectF LabelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    double widthMM_;
    double heightMM_;
    Orvane::Core::Json guides_;
    QColor colour_;
};

}
