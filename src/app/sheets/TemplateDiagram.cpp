// The schematic picture of a template: a thermal label in its shape with a sketched barcode, or an
// office sheet format with its grid of label cells.
#include "sheets/TemplateDiagram.h"

#include "appearance/builtin/PlatformInterfaceFont.h"
#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/PaintValue.h"
#include "barcode/quality/QualityNumbers.h"
#include "core/document/AuthoringValues.h"
#include "core/json/ValueRules.h"
#include "documents/host/DocumentsHost.h"
#include "sheet/FormatNumbers.h"
#include "sheets/TemplateSourceColors.h"

#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::AuthoringValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Draws a scaled sketch of a template, either a label with bars or a sheet with its cells. The
// setters store the source and the look and ask for a repaint; paintEvent then calls Render, which
// picks the branch by whether the source holds a "sheet" object. Each branch fits the paper into
// the control less one of these paddings and reads its numbers before it paints. The shadow goes
// down first, the white paper over it, and the cells or bars last. VisibleCells keeps the sheet's
// loops to the cells that can be seen.
struct Padding {
    double left;
    double top;
    double right;
    double bottom;
};

constexpr Padding CompactPadding{3, 3, 3, 3};
// The left and top are wide because the detailed look writes the size captions there, outside the
// paper.
constexpr Padding DetailedSheetPadding{60, 36, 60, 24};
constexpr Padding SheetPadding{34, 22, 34, 22};
constexpr Padding LabelPadding{42, 34, 42, 34};

// The colours of the light looks, red, green and blue out of 255; the dark look's come from its file.
struct ThemeColours {
    int invalid[3];
    int sheetGrid[3];
    // Serves both "sheetBorder" and "thermalBorder", which Color does not tell apart in the light
    // looks.
    int border[3];
};

constexpr ThemeColours GrayColours{{191, 51, 69}, {218, 218, 218}, {200, 200, 200}};
constexpr ThemeColours LightColours{{191, 51, 69}, {215, 229, 239}, {173, 216, 254}};

// A valid sheet format holds at most this many cells; drawing stops there, so that sizes typed into
// the editor (rows and columns up to 2^31 each) never stall the window.
constexpr int MaxDrawnCells = 10000;

// The reference to an array of three lets the compiler reject any other length. A channel of 51
// becomes 0.2.
PaintValue Opaque(const int (&rgb)[3])
{
    return PaintValue::Color({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1});
}

// The paper of w × h millimetres at its scale, centred in the bounds less the padding; none when
// that area is empty.
struct Paper {
    QRectF rect;
    double scale = 0;
};

std::optional<Paper> FitPaper(const QRectF& bounds, const Padding& padding, double w, double h)
{
    const QRectF area = bounds.adjusted(padding.left, padding.top, -padding.right, -padding.bottom);
    // Written as a negated comparison so that a NaN size also counts as empty.
    if (!(area.width() > 0) || !(area.height() > 0)) {
        return std::nullopt;
    }
    // The smaller ratio lets both sides fit: a 210 × 297 page in a 300 × 297 area gets min(1.43,
    // 1) = 1. Sides under 1 mm count as 1 here, which keeps a zero size from dividing by zero.
    const double scale = std::min(area.width() / std::max(1.0, w), area.height() / std::max(1.0, h));
    const QSizeF size(w * scale, h * scale);
    const QPointF topLeft(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2);
    return Paper{QRectF(topLeft, size), scale};
}

QPen OutlinePen(const QBrush& brush, double width)
{
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    pen.setMiterLimit(10);
    return pen;
}

// The indices [first, last) of the cells along one axis that reach into [low, high]; cell i spans
// origin + i × step plus 0 to extent. Coinciding cells (step 0) are drawn once.
std::pair<int, int> VisibleCells(int count, double origin, double step, double extent, double low, double high)
{
    // A negative extent makes a cell reach back from its origin, so its two ends are sorted first.
    const double nearSide = std::min(0.0, extent);
    const double farSide = std::max(0.0, extent);
    if (count <= 0) {
        return {0, 0};
    }
    // All cells lie on one spot here, and the divisions below would be by zero.
    if (step == 0) {
        const bool visible = origin + farSide >= low && origin + nearSide <= high;
        return {0, visible ? 1 : 0};
    }
    // Solves "far side at or past low" and "near side at or before high" for the cell index. With
    // origin 10, step 20, extent 15 and the range 0 to 100 this gives -1.25 and 4.5, hence cells
    // [0, 5) when there are that many: cell 4 starts at 90, cell 5 would start at 110.
    double from = (low - farSide - origin) / step;
    double to = (high - nearSide - origin) / step;
    // Dividing by a negative step turns both inequalities round, so the limits change places.
    if (step < 0) {
        std::swap(from, to);
    }
    // Infinite inputs can cancel out to NaN. Without this test the max and min below would drop
    // the NaN and return the full range from 0 to count.
    if (std::isnan(from) || std::isnan(to)) {
        return {0, 0};
    }
    const double first = std::max(0.0, std::ceil(from));
    // Clamped while still a double: once first < last holds, both lie between 0 and count, so the
    // casts to int cannot overflow.
    const double last = std::min(static_cast<double>(count), std::floor(to) + 1);
    if (!(first < last)) {
        return {0, 0};
    }
    return {static_cast<int>(first), static_cast<int>(last)};
}

}

TemplateDiagram::TemplateDiagram(QWidget* parent)
    : QWidget(parent)
{
    // Loading the table here makes an unreadable colour file fail at construction instead of in
    // the middle of painting.
    TemplateSourceColors::Dark();
}

void TemplateDiagram::SetSource(std::optional<Json> source)
{
    source_ = std::move(source);
    // Only schedules a repaint, so several setters called in a row normally lead to one paint
    // event.
    update();
}

void TemplateDiagram::SetTheme(std::string theme)
{
    theme_ = std::move(theme);
    update();
}

void TemplateDiagram::SetUnitCaption(std::string caption)
{
    unitCaption_ = std::move(caption);
    update();
}

void TemplateDiagram::SetUnitMillimetres(double millimetres)
{
    unitMillimetres_ = millimetres;
    update();
}

void TemplateDiagram::SetCompact(bool compact)
{
    compact_ = compact;
    update();
}

void TemplateDiagram::SetDetailed(bool detailed)
{
    detailed_ = detailed;
    update();
}

void TemplateDiagram::SetInvalid(bool invalid)
{
    if (invalid_ == invalid) {
        return;
    }
    invalid_ = invalid;
    update();
}

QBrush TemplateDiagram::Color(std::string_view name) const
{
    if (theme_ == "Dark") {
        const auto& table = TemplateSourceColors::Dark();
        const auto found = table.find(name);
        // The second lookup needs no check, because TemplateSourceColors::Parse refuses a table
        // without "sheetBorder".
        return UiDefaults::Brush(found != table.end() ? found->second : table.find("sheetBorder")->second);
    }
    const ThemeColours& colours = theme_ == "Gray" ? GrayColours : LightColours;
    if (name == "invalid") {
        return UiDefaults::Brush(Opaque(colours.invalid));
    }
    if (name == "sheetGrid") {
        return UiDefaults::Brush(Opaque(colours.sheetGrid));
    }
    return UiDefaults::Brush(Opaque(colours.border));
}

DropShadow TemplateDiagram::Shadow(bool forSheet) const
{
    DropShadow shadow;
    shadow.Offset = QPointF(0, 2);
    shadow.Blur = forSheet ? 7 : 8;
    if (theme_ == "Dark") {
        // Black at 14 % for sheets and 15 % for labels, rounded as every brush is: 36 and 38.
        shadow.Color = UiDefaults::Brush(PaintValue::Color({0, 0, 0, forSheet ? 0.14 : 0.15})).color();
    } else if (theme_ == "Gray") {
        shadow.Color = QColor(0, 0, 0, 31);
    } else {
        shadow.Color = QColor(31, 79, 114, 26);
    }
    return shadow;
}

std::string TemplateDiagram::Size(double millimetres) const
{
    // With a unit of 10 millimetres, a 210 mm side is written as 21 and the caption.
    return Orvane::Barcode::QualityNumbers::Decimals(millimetres / unitMillimetres_, 0, 2) + " " + unitCaption_;
}

void TemplateDiagram::Render(QPainter& painter) const
{
    if (!source_) {
        return;
    }
    const auto sheet = source_->find("sheet");
    // A "sheet" member that is null or otherwise not an object leads to the label branch.
    if (sheet != source_->end() && sheet->is_object()) {
        RenderSheet(painter, *sheet);
    } else {
        RenderLabel(painter, source_->at("document").at("ziver"));
    }
}

void TemplateDiagram::RenderSheet(QPainter& painter, const Json& sheet) const
{
    const double width = ValueRules::N(sheet, "pageWidthMM");
    const double height = ValueRules::N(sheet, "pageHeightMM");
    // Compact is tested first, so it decides the padding even when detailed is set too.
    const auto paper = FitPaper(QRectF(rect()), compact_ ? CompactPadding : detailed_ ? DetailedSheetPadding : SheetPadding,
                                width, height);
    if (!paper) {
        return;
    }
    const std::int32_t rows = Orvane::SheetComposition::SaturatingInt32(ValueRules::N(sheet, "rows"));
    const std::int32_t columns = Orvane::SheetComposition::SaturatingInt32(ValueRules::N(sheet, "columns"));
    const double s = paper->scale;
    const double firstLeft = paper->rect.left() + s * ValueRules::N(sheet, "marginLeftMM");
    const double firstTop = paper->rect.top() + s * ValueRules::N(sheet, "marginTopMM");
    const double cellWidth = s * ValueRules::N(sheet, "cellWidthMM");
    const double cellHeight = s * ValueRules::N(sheet, "cellHeightMM");
    // From the start of one cell to the start of the next: at scale 2, a 50 mm cell with a 3 mm
    // gap is 100 wide and steps by 106.
    const double columnStep = cellWidth + s * ValueRules::N(sheet, "horizontalGapMM");
    const double rowStep = cellHeight + s * ValueRules::N(sheet, "verticalGapMM");
    const bool builtIn = AuthoringValues::Flag(sheet, "isBuiltIn", false);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    Shadow(true).Paint(painter, paper->rect, 0);
    painter.setPen(OutlinePen(Color("sheetBorder"), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(paper->rect);

    QPen cellPen = OutlinePen(Color(invalid_ ? "invalid" : detailed_ ? "sheetBorder" : "sheetGrid"), detailed_ ? 1 : 0.8);
    // Dash lengths are counted in pen widths, so at 0.8 they come to 5 drawn and 3 left out.
    // Built-in formats keep a solid line.
    if (!detailed_ && !builtIn) {
        cellPen.setDashPattern({6.25, 3.75});
        cellPen.setDashOffset(0);
    }
    painter.setPen(cellPen);
    painter.setBrush(Qt::NoBrush);
    // Cells are skipped only when even their outline lies outside the control.
    const QRectF bounds = QRectF(rect()).adjusted(-1, -1, 1, 1);
    const auto [firstRow, lastRow] = VisibleCells(rows, firstTop, rowStep, cellHeight, bounds.top(), bounds.bottom());
    const auto [firstColumn, lastColumn] =
        VisibleCells(columns, firstLeft, columnStep, cellWidth, bounds.left(), bounds.right());
    // Counted across all rows, so reaching the limit ends the inner loop and the outer one as
    // well.
    int drawn = 0;
    for (int j = firstRow; j < lastRow && drawn < MaxDrawnCells; ++j) {
        for (int k = firstColumn; k < lastColumn && drawn < MaxDrawnCells; ++k, ++drawn) {
            painter.drawRoundedRect(QRectF(firstLeft + k * columnStep, firstTop + j * rowStep, cellWidth, cellHeight), 2, 2);
        }
    }
    if (detailed_) {
        DrawSizeCaptions(painter, paper->rect, width, height);
    }
    painter.restore();
}

void TemplateDiagram::RenderLabel(QPainter& painter, const Json& ziver) const
{
    const double width = ValueRules::N(ziver, "widthMM");
    const double height = ValueRules::N(ziver, "heightMM");
    const auto paper = FitPaper(QRectF(rect()), compact_ ? CompactPadding : LabelPadding, width, height);
    if (!paper) {
        return;
    }
    // A member that is null counts as absent, so the defaults apply to it: a rounded rectangle
    // with a 1.5 mm corner.
    const auto present = [&ziver](const char* key) { return ziver.contains(key) && !ziver.at(key).is_null(); };
    const std::string shape = present("shape") ? ValueRules::S(ziver, "shape") : "roundedRectangle";
    const double cornerRadius = present("cornerRadiusMM") ? ValueRules::N(ziver, "cornerRadiusMM") : 1.5;

    const QRectF& outline = paper->rect;
    const bool oval = shape == "ellipse" || shape == "circle";
    // Radii of half each side turn the rounded rectangle into an ellipse: an 80 × 40 outline gets
    // 40 and 20. For other shapes the corner is in millimetres and takes the paper's scale.
    const double radiusX = oval ? outline.width() / 2 : cornerRadius * paper->scale;
    const double radiusY = oval ? outline.height() / 2 : cornerRadius * paper->scale;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shadow's one radius is held to half of each side, as the paper's radii are.
    Shadow(false).Paint(painter, outline, std::max(radiusX, radiusY));
    painter.setPen(OutlinePen(Color(invalid_ ? "invalid" : "thermalBorder"), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(outline, radiusX, radiusY);

    if (!compact_) {
        // The bars grow with the label up to a limit. On a 300 × 200 outline the height is min(34,
        // 36) = 34 and the length min(105, 108) = 105, and the top lies 30 + 34 = 64 above the
        // lower edge.
        const double barHeight = std::min(34.0, 0.18 * outline.height());
        const double length = std::min(105.0, 0.36 * outline.width());
        const double start = outline.center().x() - length / 2;
        const double top = outline.bottom() - std::max(22.0, 0.15 * outline.height()) - barHeight;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        bool wide = false;
        // Narrow and wide bars take turns with gaps of 1.5, starting at offsets 0, 2.6, 6.3, 8.9
        // and so on; they encode nothing. Only a bar's start is tested, so the last one may reach
        // a little past the length.
        for (double left = start; left < start + length; wide = !wide) {
            const double barWidth = wide ? 2.2 : 1.1;
            painter.drawRect(QRectF(left, top, barWidth, barHeight));
            left += barWidth + 1.5;
        }
    }
    painter.restore();
}

void TemplateDiagram::DrawSizeCaptions(QPainter& painter, const QRectF& paper, double width, double height) const
{
    QFont font(PlatformInterfaceFont::Family(QFont::Normal, QFont::StyleNormal));
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    // Measured for the painter's own device, so the widths match the text as it is drawn there.
    const QFontMetricsF metrics(font, painter.device());
    const QString widthText = QString::fromStdString(Size(width));
    const QString heightText = QString::fromStdString(Size(height));

    painter.setFont(font);
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.setPen(theme_ == "Dark" ? QColor(154, 168, 186) : QColor(93, 107, 126));
    // The width above the paper, its bottom 6 above the top edge; the height to the left, its right
    // edge 10 before the paper.
    painter.drawText(QPointF(paper.center().x() - metrics.horizontalAdvance(widthText) / 2,
                             paper.top() - 6 - metrics.descent()),
                     widthText);
    // Half the text height up and then the ascent down centres the line: around 100, with height
    // 16 and ascent 12, the baseline is at 104.
    painter.drawText(QPointF(paper.left() - 10 - metrics.horizontalAdvance(heightText),
                             paper.center().y() - metrics.height() / 2 + metrics.ascent()),
                     heightText);
}

void TemplateDiagram::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    try {
        Render(painter);
    } catch (const std::exception& failure) {
        // A source without its numbers draws nothing; the fault is recorded, never thrown into Qt.
        DocumentsHost::Write({"template-diagram-failed", "", failure.what()});
    }
}

}
