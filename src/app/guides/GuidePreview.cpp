// The preview drawn as the layout form shows it: a white label with the theme's line round it, and
// the guides across it.
#include "guides/GuidePreview.h"

#include "appcore/authoring/ColorValues.h"
#include "appcore/guides/GuideLayout.h"
#include "core/json/ValueRules.h"
#include "toolkit/colours/ColorFractions.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

// Draws a scaled label with guide lines across it. The constructor fixes the label's size,
// SetGuides swaps the lines and their colour and asks for a repaint, and paintEvent works out the
// scale and rectangle afresh from the widget's current size, so a resize needs no handling of its
// own.
constexpr double PreviewCornerRadius = 3;

// Where a guide's one-pixel line is centred: its edge rounded to a whole pixel (half to even), then
// half a pixel on, so that the line covers exactly that pixel.
double GuidePixel(double edge, double position, double scale) { return std::nearbyint(edge + position * scale) + 0.5; }

}

// The floor of 1 mm keeps Scale from dividing by zero when the label has a zero size.
GuidePreview::GuidePreview(UiContext& context, const Json& label, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , widthMM_(std::max(1.0, Orvane::Core::ValueRules::N(label, "widthMM")))
    , heightMM_(std::max(1.0, Orvane::Core::ValueRules::N(label, "heightMM")))
    , guides_(Json::array())
    , colour_(ShownColor(ReadColorValue(GuideLayout::DefaultColor())))
{
}

void GuidePreview::SetGuides(Json guides, const Json& color)
{
    // Read before the guides are replaced: if it throws, the old guides and colour both stay.
    colour_ = ShownColor(ReadColorValue(color));
    guides_ = std::move(guides);
    update();
}

// The tighter direction decides. In a widget of 448 × 348 a label of 100 × 50 mm allows 4 across
// and 6 down, so the scale is 4 and LabelRect gives 400 × 200 at (24, 74).
double GuidePreview::Scale() const { return std::min((width() - Room) / widthMM_, (height() - Room) / heightMM_); }

QRectF GuidePreview::LabelRect() const
{
    const double scale = Scale();
    // A widget no larger than Room in either direction gives zero or a negative scale, which would
    // turn the rectangle inside out.
    if (scale <= 0) {
        return {};
    }
    const double w = widthMM_ * scale;
    const double h = heightMM_ * scale;
    return {(width() - w) / 2, (height() - h) / 2, w, h};
}

void GuidePreview::paintEvent(QPaintEvent*)
{
    const QRectF label = LabelRect();
    if (label.isEmpty()) {
        return;
    }
    const double scale = Scale();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QString::fromStdString(DesignTokens::Hex("Line", DesignKit::Theme(context_)))), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(label, PreviewCornerRadius, PreviewCornerRadius);

    // Set after the outline, whose pen is centred on the edge and would lose its outer half.
    // Guides beyond the label are cut off.
    painter.setClipRect(label);
    QPen line(colour_, 1);
    line.setCapStyle(Qt::FlatCap);
    painter.setPen(line);
    for (const Json& guide : guides_) {
        const auto orientation = guide.find("orientation");
        const auto position = guide.find("positionMM");
        if (orientation == guide.end() || position == guide.end() || !position->is_number()) {
            continue;
        }
        if (*orientation == "vertical") {
            // With the label's left at 24 and a scale of 4, a guide at 12.6 mm falls on 74.4,
            // rounds to 74 and is centred at 74.5.
            const double x = GuidePixel(label.left(), position->get<double>(), scale);
            painter.drawLine(QPointF(x, label.top()), QPointF(x, label.bottom()));
        } else if (*orientation == "horizontal") {
            const double y = GuidePixel(label.top(), position->get<double>(), scale);
            painter.drawLine(QPointF(label.left(), y), QPointF(label.right(), y));
        }
    }
}

}
