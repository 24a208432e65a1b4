// The marks of texts that would print cut: a red circle with "!" at the top-right corner of the
// frame, drawn whatever the hints switch says.
#include "canvas/CanvasHints.h"

#include "canvas/HintColours.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPen>

#include <optional>

namespace Tamsel {

namespace {

    constexpr double OverflowRadius = 7;
    constexpr double OverflowPenWidth = 1.2;
    // Glyph outlines may overhang their line box a little without the text being cut.
    constexpr double InkToleranceMM = 0.3;

    // "!" with its ink centred on (0, 0): its outline, filled so that it lands where it is put, as
    // text would not (glyphs are put on whole pixels); or, when the face gives no outline, the text
    // with its line box centred.
    struct Exclamation {
        QPainterPath Outline;
        QFont Font;
        QPointF Baseline;
    };

    Exclamation LaidOutExclamation()
    {
        QFont font(QGuiApplication::font().family());
        font.setStyle(QFont::StyleNormal);
        font.setWeight(QFont::Bold);
        font.setStretch(QFont::Unstretched);
        font.setPixelSize(11);
        const QFontMetricsF metrics(font);
        const QString mark = QStringLiteral("!");
        QPainterPath outline;
        outline.addText(QPointF(0, metrics.ascent()), font, mark);
        const QRectF ink = outline.boundingRect();
        if (!outline.isEmpty() && ink.width() > 0 && ink.height() > 0) {
            return {outline.translated(-ink.center()), font, {}};
        }
        return {{}, font, QPointF(-metrics.horizontalAdvance(mark) * 0.5, metrics.ascent() - metrics.height() * 0.5)};
    }

}

void CanvasHints::DrawTextOverflow(QPainter& painter, std::span<const OverflowMark> marks, bool dark)
{
    if (marks.empty()) {
        return;
    }
    const HintColours::BadgeLayer& colours = HintColours::Badges(dark);
    // Laid out only when a stamp is made: most frames find them all kept.
    std::optional<Exclamation> exclamation;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const OverflowMark& mark : marks) {
        const QPointF centre(mark.ScreenFrame.right() + 9, mark.ScreenFrame.top() + 1);
        stamps_.Draw(painter, centre, FigureKey(Figure::OverflowMark, false, dark), OverflowRadius + OverflowPenWidth / 2,
            [&](QPainter& figure) {
                if (!exclamation) {
                    exclamation = LaidOutExclamation();
                }
                QPen ring(colours.WarningInk, OverflowPenWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                ring.setMiterLimit(10);
                figure.setPen(ring);
                figure.setBrush(colours.WarningFill);
                figure.drawEllipse(QRectF(-OverflowRadius, -OverflowRadius, 2 * OverflowRadius, 2 * OverflowRadius));
                if (!exclamation->Outline.isEmpty()) {
                    figure.fillPath(exclamation->Outline, colours.WarningInk);
                } else {
                    figure.setFont(exclamation->Font);
                    figure.setPen(colours.WarningInk);
                    figure.drawText(exclamation->Baseline, QStringLiteral("!"));
                }
            });
        tipAreas_.push_back({mark.Problem, "bad",
            QRectF(centre.x() - OverflowRadius, centre.y() - OverflowRadius, 2 * OverflowRadius, 2 * OverflowRadius)});
    }
    painter.restore();
}

std::optional<std::string> CanvasHints::OwnOverflowProblem(const MmRect& frame, const std::optional<MmRect>& ink)
{
    if (!ink) {
        return std::nullopt;
    }
    const bool beyond = ink->y < frame.y - InkToleranceMM || ink->y + ink->height > frame.y + frame.height + InkToleranceMM
                        || ink->x < frame.x - InkToleranceMM || ink->x + ink->width > frame.x + frame.width + InkToleranceMM;
    return beyond ? std::optional<std::string>(OwnOverflowText) : std::nullopt;
}

}
