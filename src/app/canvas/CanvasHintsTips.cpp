// The tip of the hints: which area the pointer rests on, and the rounded box that names it, to the
// right of its badge or mark.
#include "canvas/CanvasHints.h"

#include "canvas/HintColours.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPen>

namespace Tamsel {

namespace {

    // The pointer need not be exactly on a badge of 15 or 17 pixels.
    constexpr double TipReach = 2;
    constexpr double TipHeight = 18;

}

// Drawing appends to tipAreas_, so areas left from the frame before would still answer the
// pointer. The tip on show survives this, as it keeps its own text and box.
void CanvasHints::BeginFrame()
{
    tipAreas_.clear();
    placement_.Clear();
}

bool CanvasHints::ShowVariableTip(QPointF point)
{
    const TipArea* found = nullptr;
    for (const TipArea& area : tipAreas_) {
        const QRectF& r = area.Area;
        // Both ends count: with a reach of 2, an area from x 100 to 114 answers from 98 to 116.
        if (point.x() >= r.left() - TipReach && point.x() <= r.right() + TipReach && point.y() >= r.top() - TipReach
            && point.y() <= r.bottom() + TipReach) {
            // Where two widened areas overlap, the one added first wins.
            found = &area;
            break;
        }
    }
    // No hit gives an empty optional, so leaving the areas hides the tip through the same
    // comparison that changes its text.
    const std::optional<std::string> text = found ? std::optional(found->Text) : std::nullopt;
    if (text == tipText_) {
        return false;
    }
    tipText_ = text;
    tipAnchor_ = found ? found->Area : QRectF();
    tipKind_ = found ? found->Kind : "var";
    return true;
}

void CanvasHints::ClearTip()
{
    tipText_.reset();
    tipAnchor_ = QRectF();
    tipKind_ = "var";
}

void CanvasHints::DrawVariableTip(QPainter& painter, bool dark) const
{
    if (!tipText_) {
        return;
    }
    const HintColours::Tip& colours = HintColours::TipOf(tipKind_, dark);
    QFont font(QGuiApplication::font().family());
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::DemiBold);
    font.setStretch(QFont::Unstretched);
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromStdString(*tipText_);
    // Centred on the anchor's height: a centre at y 50 gives a box from 41 to 59. The extra 12 is
    // 6 pixels of padding at each side of the text.
    const QRectF box(tipAnchor_.right() + 4, tipAnchor_.center().y() - TipHeight / 2,
        metrics.horizontalAdvance(text) + 12, TipHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen border(colours.Border, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    border.setMiterLimit(10);
    painter.setPen(border);
    painter.setBrush(colours.Fill);
    painter.drawRoundedRect(box, 7, 7);
    painter.setFont(font);
    painter.setPen(colours.Text);
    // The point is the text's baseline: a line height of 14 with an ascent of 11 puts it 2 + 11 =
    // 13 pixels below the box's top.
    painter.drawText(QPointF(box.left() + 6, box.top() + (TipHeight - metrics.height()) * 0.5 + metrics.ascent()), text);
    painter.restore();
}

}
