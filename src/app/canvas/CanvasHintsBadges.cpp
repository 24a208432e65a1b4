// The badge layer: a round badge beside each bound element, a clock mark beside each element that
// uses variables, and in place of the badge a tag with the field's name on the single selected one.
#include "canvas/CanvasHints.h"

#include "canvas/HintColours.h"
#include "toolkit/icons/VectorIcons.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace Tamsel {

namespace {

    // Offset less radius is 3 for both figures, so an unmoved badge or mark has its circle end 3
    // pixels left of the frame. Half the ring's width reaches further out.
    constexpr double BadgeRadius = 8.5;
    constexpr double BadgeOffset = 11.5;
    constexpr double MarkRadius = 7.5;
    constexpr double MarkOffset = 10.5;
    constexpr double RingWidth = 1.5;
    constexpr double GlyphWidth = 1.2;

    constexpr double TagHeight = 17;
    constexpr double TagCorner = 4;
    constexpr double TagTextLimit = 220;
    // Above the element by its height and 2 pixels, or 2 pixels below it.
    constexpr double TagRise = 19;
    constexpr double TagDrop = 2;

    QRectF BadgeCircle(QPointF centre, double radius)
    {
        return {centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius};
    }

    // The figures' lines as outlines to fill, made once: stroking them again for every copy made
    // took most of the first frame.
    QPainterPath BadgeStroke(const QPainterPath& lines, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
    {
        QPainterPathStroker stroker;
        stroker.setWidth(width);
        stroker.setCapStyle(cap);
        stroker.setJoinStyle(join);
        stroker.setMiterLimit(10);
        return stroker.createStroke(lines);
    }

    QPainterPath BadgeDisc(double radius)
    {
        QPainterPath disc;
        disc.addEllipse(BadgeCircle({}, radius));
        return disc;
    }

    // The stroke is centred on the disc's edge, so the ring covers radii 7.75 to 9.25. This is why
    // DrawBadge gives the stamp more than BadgeRadius.
    const QPainterPath& BadgeRing()
    {
        static const QPainterPath ring = BadgeStroke(BadgeDisc(BadgeRadius), RingWidth, Qt::FlatCap, Qt::MiterJoin);
        return ring;
    }

    // One pixel wide about the edge, so it covers radii 7 to 8.
    const QPainterPath& MarkRing()
    {
        static const QPainterPath ring = BadgeStroke(BadgeDisc(MarkRadius), 1, Qt::FlatCap, Qt::MiterJoin);
        return ring;
    }

    // A clock face about (0, 0.4) with two hands.
    const QPainterPath& MarkClock()
    {
        static const QPainterPath clock = [] {
            const QPointF hub(0, 0.4);
            QPainterPath lines;
            lines.addEllipse(hub, 3.6, 3.6);
            // Each hand starts with its own moveTo from the hub; otherwise the second would
            // continue from the first one's tip.
            lines.moveTo(hub);
            lines.lineTo(0, -1.8);
            lines.moveTo(hub);
            lines.lineTo(1.6, 1.5);
            return BadgeStroke(lines, GlyphWidth, Qt::RoundCap, Qt::MiterJoin);
        }();
        return clock;
    }

    // Square at the corner that touches the element, rounded elsewhere.
    QPainterPath TagOutline(double x, double y, double w, bool above)
    {
        constexpr double r = TagCorner;
        constexpr double h = TagHeight;
        QPainterPath outline;
        // Runs clockwise from the top left. For a tag above the element it starts one radius in,
        // because the last arc ends there; below, the top-left corner is square and it starts at
        // the corner itself.
        outline.moveTo(above ? x + r : x, y);
        outline.lineTo(x + w - r, y);
        // Qt measures arc angles counter-clockwise from three o'clock, so 90 with a sweep of -90
        // goes clockwise from the top of the corner to its right side.
        outline.arcTo(QRectF(x + w - 2 * r, y, 2 * r, 2 * r), 90, -90);
        outline.lineTo(x + w, y + h - r);
        outline.arcTo(QRectF(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r), 0, -90);
        // Above the element the bottom-left corner stays square and the top-left is rounded; below
        // it, the other way round.
        if (above) {
            outline.lineTo(x, y + h);
            outline.lineTo(x, y + r);
            outline.arcTo(QRectF(x, y, 2 * r, 2 * r), 180, -90);
        } else {
            outline.lineTo(x + r, y + h);
            outline.arcTo(QRectF(x, y + h - 2 * r, 2 * r, 2 * r), 270, -90);
            outline.lineTo(x, y);
        }
        outline.closeSubpath();
        return outline;
    }

}

// Sorts the candidates, then draws one figure for each that has a badge. The sorting matters
// because each badge or mark drawn takes a place that later ones must avoid.
void CanvasHints::RenderDataBadges(QPainter& painter, const BadgeFrame& frame)
{
    // Returning here adds no tip areas, and BeginFrame has already emptied the last frame's, so
    // badges that are not drawn show no tips either.
    if (!frame.Badges || !frame.HintsShown || frame.ElementsDragged) {
        return;
    }
    // Pointers into the caller's span are sorted, which leaves the document order itself
    // untouched. The sort is stable, so elements with the same top-left corner keep that order.
    std::vector<const BadgeCandidate*> order;
    order.reserve(frame.Candidates.size());
    for (const BadgeCandidate& candidate : frame.Candidates) {
        order.push_back(&candidate);
    }
    // Top to bottom, then left to right: where badges crowd, the upper element's comes first.
    std::ranges::stable_sort(order, [](const BadgeCandidate* a, const BadgeCandidate* b) {
        const double at = a->Frame.top();
        const double bt = b->Frame.top();
        return at < bt || (at == bt && a->Frame.left() < b->Frame.left());
    });
    // DrawTag changes the painter's font and pen; the matching restore gives the caller its own
    // back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const BadgeCandidate* candidate : order) {
        const auto found = frame.Badges->find(candidate->Id);
        if (found == frame.Badges->end()) {
            continue;
        }
        const DataBadge& badge = found->second;
        // Tested before the selection, so an element with a variable keeps its clock mark even
        // when it is the single selected one.
        if (badge.Icon == "variable") {
            DrawVariableMark(painter, candidate->Frame, badge.Text, frame.Dark);
        } else if (frame.SingleSelected == candidate->Id) {
            // The tag takes no place among the badges and adds no tip area: its text is already in
            // view.
            DrawTag(painter, candidate->Frame, badge, frame.Dark, frame.TagTopLimit);
        } else {
            DrawBadge(painter, candidate->Frame, badge, frame.Dark);
        }
    }
    painter.restore();
}

// Badges and marks share one placement, so they avoid each other as well as their own sort. Each
// call records a square, so call it once per figure. Two badges for frames with the same corner at
// top 100 get centres at 108.5 and 127.5: the second clears the first one's bottom, 117, by 2 plus
// its radius.
QPointF CanvasHints::BadgeCentre(const QRectF& frame, double radius, double offset)
{
    return placement_.Place(frame, radius, offset);
}

// Any icon name but the two tested gets the file glyph.
CanvasHints::Figure CanvasHints::GlyphFigure(const std::string& icon)
{
    if (icon == "source-honest") {
        return Figure::HonestBadge;
    }
    if (icon == "source-market") {
        return Figure::MarketBadge;
    }
    return Figure::FileBadge;
}

// The array's order must match the switch below. All three outlines are made on the first call and
// kept; figures without an entry of their own fall to the sheet.
const QPainterPath& CanvasHints::GlyphOutline(Figure glyph)
{
    static const QPainterPath outlines[] = {
        BadgeStroke(
            [] {
                // A shield.
                QPainterPath shield;
                shield.moveTo(0, -4.6);
                shield.lineTo(3.8, -3.2);
                shield.lineTo(3.8, 0.2);
                shield.quadTo(3.6, 3.4, 0, 4.8);
                shield.quadTo(-3.6, 3.4, -3.8, 0.2);
                shield.lineTo(-3.8, -3.2);
                shield.closeSubpath();
                return shield;
            }(),
            GlyphWidth, Qt::RoundCap, Qt::RoundJoin),
        BadgeStroke(
            [] {
                // A shopping bag and its handle.
                QPainterPath bag;
                bag.moveTo(-4, -1.6);
                bag.lineTo(4, -1.6);
                bag.lineTo(3.4, 4.6);
                bag.lineTo(-3.4, 4.6);
                bag.closeSubpath();
                // A new subpath for the handle, left open at the bottom, where the bag's top edge
                // already joins its ends.
                bag.moveTo(-2, -1.6);
                bag.lineTo(-2, -3);
                bag.quadTo(0, -5.4, 2, -3);
                bag.lineTo(2, -1.6);
                return bag;
            }(),
            GlyphWidth, Qt::RoundCap, Qt::RoundJoin),
        BadgeStroke(
            [] {
                // A sheet with two lines of text.
                QPainterPath sheet;
                sheet.addRect(QRectF(-3.5, -4.5, 7, 9));
                sheet.moveTo(-1.8, -1.2);
                sheet.lineTo(1.8, -1.2);
                sheet.moveTo(-1.8, 1.6);
                sheet.lineTo(1.8, 1.6);
                return sheet;
            }(),
            GlyphWidth, Qt::RoundCap, Qt::RoundJoin),
    };
    switch (glyph) {
    case Figure::HonestBadge:
        return outlines[0];
    case Figure::MarketBadge:
        return outlines[1];
    default:
        return outlines[2];
    }
}

// Takes a place first, then has the stamps put the figure there; the drawing itself is about (0,
// 0), so one figure serves every position.
void CanvasHints::DrawBadge(QPainter& painter, const QRectF& frame, const DataBadge& badge, bool dark)
{
    const QPointF centre = BadgeCentre(frame, BadgeRadius, BadgeOffset);
    const HintColours::BadgeLayer& colours = HintColours::Badges(dark);
    const QColor fill = badge.Warning ? colours.WarningFill : colours.Fill;
    const QColor ink = badge.Warning ? colours.WarningInk : colours.Ink;
    const Figure glyph = GlyphFigure(badge.Icon);
    // The key has to tell apart everything that changes the look: glyph, warning and theme. A file
    // badge with a warning in the dark theme is 2 << 2 | 2 | 1 = 11. A new influence on the
    // colours would need its own bit. The extent, 9.25, takes in the ring's outer half.
    stamps_.Draw(painter, centre, FigureKey(glyph, badge.Warning, dark), BadgeRadius + RingWidth / 2,
        [&](QPainter& figure) {
            static const QPainterPath disc = BadgeDisc(BadgeRadius);
            // Painted from back to front: the ring covers the disc's edge, and the glyph comes
            // last.
            figure.fillPath(disc, fill);
            figure.fillPath(BadgeRing(), Qt::white);
            figure.fillPath(GlyphOutline(glyph), ink);
        });
    // The area follows the centre after any move downwards, so the tip belongs to the badge where
    // it is seen.
    tipAreas_.push_back({badge.Text, badge.Warning ? "bad" : "data", BadgeCircle(centre, BadgeRadius)});
}

// Works as DrawBadge does, with a smaller circle and no warning look, so its key varies with the
// theme alone. The extent is the radius plus half the one-pixel ring.
void CanvasHints::DrawVariableMark(QPainter& painter, const QRectF& frame, const std::string& text, bool dark)
{
    const QPointF centre = BadgeCentre(frame, MarkRadius, MarkOffset);
    const HintColours::BadgeLayer& colours = HintColours::Badges(dark);
    stamps_.Draw(painter, centre, FigureKey(Figure::VariableMark, false, dark), MarkRadius + 0.5,
        [&colours](QPainter& figure) {
            static const QPainterPath disc = BadgeDisc(MarkRadius);
            figure.fillPath(disc, colours.MarkFill);
            figure.fillPath(MarkRing(), colours.MarkRing);
            figure.fillPath(MarkClock(), colours.MarkInk);
        });
    tipAreas_.push_back({text, "var", BadgeCircle(centre, MarkRadius)});
}

// Chooses the side first, since the outline's square corner depends on it, then draws the
// background, icon and text from the same x and y.
void CanvasHints::DrawTag(QPainter& painter, const QRectF& frame, const DataBadge& badge, bool dark, double topLimit) const
{
    const HintColours::BadgeLayer& colours = HintColours::Badges(dark);
    const QColor fill = badge.Warning ? colours.WarningFill : colours.Fill;
    const QColor ink = badge.Warning ? colours.WarningInk : colours.Ink;
    QFont font(QGuiApplication::font().family());
    font.setPixelSize(11);
    const QFontMetricsF metrics(font);
    const QString text = QString::fromStdString(badge.Text);
    // The 26 extra pixels are 6 before the icon, 11 for it, 3 between it and the text, and 6
    // after. A text 100 wide gives a tag of 126; at most the tag is 246 wide.
    const double width = std::min(metrics.horizontalAdvance(text), TagTextLimit) + 12 + 14;
    const double x = frame.left() - 1;
    double y = frame.top() - TagRise;
    // With the frame's top at 100 the tag would start at 81: a limit of 30 leaves it above, a
    // limit of 90 sends it below the frame's bottom edge.
    const bool above = y >= topLimit;
    if (!above) {
        y = frame.bottom() + TagDrop;
    }
    painter.fillPath(TagOutline(x, y, width, above), fill);
    VectorIcons::Draw(painter, VectorIcons::Get(dark ? "dark" : "light", badge.Icon), QRectF(x + 6, y + 2, 11, 11), ink);
    painter.setFont(font);
    painter.setPen(ink);
    // drawText takes the baseline, so the line's height is centred in the tag and the ascent
    // added. Text past the limit that capped the width ends in an ellipsis, so it stays inside the
    // tag.
    painter.drawText(QPointF(x + 20, y + (TagHeight - metrics.height()) * 0.5 + metrics.ascent()),
        metrics.elidedText(text, Qt::ElideRight, TagTextLimit));
}

}
