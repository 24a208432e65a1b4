// Drawing the sheet grid: the page picture with the cells, selection, focus, blocked cells and badges.
#include "sheets/SheetGrid.h"

#include "sheets/CellPlacement.h"

#include "appearance/builtin/PlatformInterfaceFont.h"
#include "appearance/builtin/UiDefaults.h"
#include "sheet/SheetLayout.h"

#include <QPainter>
#include <QPainterPath>

#include <set>
#include <string>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Paints the sheet grid on every paint event, in one of two looks chosen by settings_.Interactive.
// Both looks lay the page picture down first and then go through the cells once, stacking tint,
// outline, focus mark and placement mark over it, so the order of the drawing calls decides what
// stays visible. The blocked cells, the selection and the anchor come from the same composition in
// both. Colours are asked for by role through Brush, which also follows the window's activation.
QRectF Deflated(const QRectF& r, double by)
{
    return r.adjusted(by, by, -by, -by);
}

}

QBrush SheetGrid::Brush(const char* role) const
{
    // The state is read at each call, so the same role can give another colour once the window
    // stops being the active one.
    const std::string state = isActiveWindow() ? "normal" : "inactive";
    return UiDefaults::Brush(binding_.Styles().Resolve(binding_.Descriptor(), role, state, "color").first);
}

void SheetGrid::paintEvent(QPaintEvent* /*event*/)
{
    // Without a picture nothing is drawn at all, not even the grid lines.
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    if (settings_.Interactive) {
        RenderInteractive(painter);
    } else {
        RenderLegacy(painter);
    }
}

void SheetGrid::RenderInteractive(QPainter& painter)
{
    SharpenLater();
    const QRectF paper = PaperBounds();
    painter.setPen(QPen(Brush("grid"), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(paper);
    painter.drawImage(paper, picture_);

    const Json& sheet = SheetSnapshot();
    // Worked out once before the loop, so each cell costs only a set lookup.
    const std::set<std::int32_t> blocked = Composition::Blocked(sheet);
    const std::set<std::int32_t>& selected = composition_.SelectedCells();
    const std::int32_t count = CellCount();
    for (std::int32_t cell = 0; cell < count; ++cell) {
        const QRectF r = CellRect(cell);
        // The 0.7 wide outline drawn on this rectangle reaches 0.35 outwards, so it stays 0.15
        // inside the cell and neighbouring outlines do not overlap.
        const QRectF inner = Deflated(r, 0.5);
        if (selected.contains(cell)) {
            painter.fillRect(inner, Brush("selected"));
            // The cell's content shows over the tint.
            painter.save();
            // The whole page is drawn again into the same paper rectangle, so it lines up with the
            // first copy, and the clip keeps only this cell's part. At opacity 0.72 an opaque
            // picture leaves 28 % of the tint visible.
            painter.setClipRect(inner);
            painter.setOpacity(0.72);
            painter.drawImage(paper, picture_);
            painter.restore();
        }
        if (blocked.contains(cell)) {
            painter.save();
            painter.setClipRect(inner);
            painter.setPen(QPen(Brush("blocked"), 1));
            // Each line rises from the bottom edge to the top while moving right by the cell's
            // height, so the first starts one height to the left to reach the upper left corner. A
            // 30 × 20 cell at x 0 gets nine lines, from h = -20 to h = 28; the clip cuts their
            // overhang.
            for (double h = r.x() - r.height(); h < r.x() + r.width(); h += 6) {
                painter.drawLine(QPointF(h, r.y() + r.height()), QPointF(h + r.height(), r.y()));
            }
            painter.restore();
        }
        // The badge of an earlier cell leaves its brush set, which would otherwise fill this
        // outline.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Brush("grid"), 0.7));
        painter.drawRect(inner);
        if (cell == composition_.Anchor() && hasFocus()) {
            painter.setPen(QPen(Brush("focus"), 2));
            painter.drawRoundedRect(Deflated(r, 2), 2, 2);
        }
        if (const Json* placement = CellPlacement::At(sheet, cell)) {
            const QRectF badge = Badge(cell);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Brush(CellPlacement::HasManualRotation(*placement) ? "badgeManual" : "badgeAuto"));
            painter.drawEllipse(badge);
            QFont font(PlatformInterfaceFont::Family(QFont::DemiBold, QFont::StyleNormal));
            font.setPixelSize(11);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            painter.setPen(QPen(Brush("badgeText"), 1));
            painter.drawText(badge, Qt::AlignCenter, QStringLiteral("А"));
        }
    }
}

void SheetGrid::RenderLegacy(QPainter& painter)
{
    SharpenLater();
    const QRectF paper = PaperBounds();
    painter.fillRect(paper, Qt::white);
    painter.drawImage(paper, picture_);

    const Json& sheet = SheetSnapshot();
    const std::set<std::int32_t> blocked = Composition::Blocked(sheet);
    const std::set<std::int32_t>& selected = composition_.SelectedCells();
    const std::int32_t count = CellCount();
    QFont markerFont;
    markerFont.setPixelSize(10);
    for (std::int32_t cell = 0; cell < count; ++cell) {
        const QRectF r = CellRect(cell);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Brush("grid"), 0.5));
        painter.drawRect(r);
        if (blocked.contains(cell)) {
            painter.fillRect(r, Brush("blocked"));
            painter.setPen(QPen(Brush("grid"), 1));
            painter.drawLine(r.topLeft(), r.bottomRight());
        }
        // Drawn after the blocked fill, so on a cell that is both, the tint and frame lie over the
        // diagonal.
        if (selected.contains(cell)) {
            painter.fillRect(r, Brush("selected"));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Brush("focus"), 1.5));
            painter.drawRect(r);
        }
        if (cell == composition_.Anchor() && hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Brush("focus"), 1));
            painter.drawRect(Deflated(r, 2));
        }
        const Json* placement = CellPlacement::At(sheet, cell);
        // Only a placement without manual rotation is marked here; the interactive look gives both
        // kinds a badge and tells them apart by colour.
        if (placement != nullptr && !CellPlacement::HasManualRotation(*placement)) {
            painter.setFont(markerFont);
            painter.setPen(QPen(Brush("focus"), 1));
            painter.drawText(r.adjusted(0, 1, -2, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("A"));
        }
    }
}

}
