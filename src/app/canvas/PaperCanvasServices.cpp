// The construction aids over the label: the grid, the guides with the smart guides of a snap, and
// the pill telling whether the selected text's frame grows with its text.
#include "canvas/PaperCanvas.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/CanvasElements.h"
#include "core/document/MediaRules.h"
#include "editor/DocumentGuides.h"
#include "editor/StageEditor.h"
#include "toolkit/context/UiContext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QImage>

namespace Tamsel {

namespace {

    // Opaque #2E7AF2.
    constexpr std::uint32_t DefaultGuideColour = 0xFF2E7AF2;
    // Closer lines would merge into a tint, so GridLayer draws no grid below this spacing.
    constexpr double GridSmallestStepPixels = 3;
    constexpr double PillHeight = 15;
    constexpr double PillGap = 3;
    // Up to this many vertical guides are filled as they are: the stretched row drawn for more
    // blends every pixel of the canvas, which costs a drag's smart guide milliseconds a frame.
    constexpr std::size_t FewVerticalGuides = 16;

    QColor FromArgb(std::uint32_t argb) { return QColor::fromRgba(argb); }

    QPen ServicePen(const QBrush& brush, double width)
    {
        // Flat caps stop a line exactly at its end point instead of half a width beyond it.
        QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        return pen;
    }

    struct PillColours {
        const char* Text;
        const char* Fill;
        const char* Border;
    };

    // The stronger blue set marks an automatic frame and the grey one a fixed frame, each with a
    // variant for dark surroundings.
    PillColours PillOf(bool automatic, bool dark)
    {
        if (automatic) {
            return dark ? PillColours {"#9CC2FF", "#25374F", "#3E5D8A"} : PillColours {"#2F6FD6", "#E3EEFC", "#B9D2F5"};
        }
        return dark ? PillColours {"#B4C0CF", "#2A3442", "#46526A"} : PillColours {"#5D6B7E", "#EEF1F5", "#C9D2DE"};
    }

}

QBrush PaperCanvas::ServiceBrush(const std::string& key) const
{
    // An inactive window resolves its own style state, so the colour can change with the window's
    // activation alone.
    const auto [value, origin] = context_.Styles().Resolve(
        binding_->Descriptor(), key, WindowActive() ? "normal" : "inactive", "color");
    // Whether the user has set a colour is read from the wording of the origin, so these prefixes
    // must match the text that Resolve returns.
    if ((key == "guide" || key == "smart") && (origin.starts_with("Исходное") || origin.starts_with("Базовое"))) {
        // The document's guide colour shows until the user's appearance sets one.
        const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
        return QBrush(FromArgb(document ? Orvane::Rendering::MediaRules::Color(*document, "guideColor", DefaultGuideColour)
                                        : DefaultGuideColour));
    }
    return UiDefaults::Brush(value);
}

// Answers nothing when there is no document, the grid is off or hidden, or "gridMM" is missing or
// not a number.
std::optional<GridLines> PaperCanvas::GridLayer() const
{
    const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
    if (!document || !grid_ || !Visible("grid")) {
        return std::nullopt;
    }
    const auto step = document->find("gridMM");
    if (step == document->end() || !step->is_number()) {
        return std::nullopt;
    }
    const double stepMM = step->get<double>();
    // Written as a negated comparison so that a NaN step is refused too, along with zero and
    // negative ones. At 4 pixels per millimetre a step of 0.5 mm gives 2 pixels and no grid, while
    // 1 mm gives 4 and is drawn.
    if (!(stepMM * Scale() >= GridSmallestStepPixels)) {
        return std::nullopt;
    }
    return GridLines {stepMM, ServiceBrush("grid").color()};
}

void PaperCanvas::GuideMarks::Add(const PaperCanvas& canvas, bool vertical, double positionMM)
{
    // A vertical guide is fixed by its x alone and a horizontal one by its y, so the other
    // coordinate passed to ToScreen does not matter.
    if (vertical) {
        Xs.push_back(canvas.ToScreen(positionMM, 0).x());
    } else {
        Ys.push_back(canvas.ToScreen(0, positionMM).y());
    }
}

void PaperCanvas::DrawGuides(QPainter& painter, const GuideMarks& marks, bool selected, bool smart) const
{
    const std::string key = smart ? "smart" : "guide";
    if ((marks.Xs.empty() && marks.Ys.empty()) || !Visible(key)) {
        return;
    }
    QColor colour = ServiceBrush(key).color();
    // Guides that are not selected keep 78% of the colour's own alpha, so a colour that is already
    // translucent gets fainter still.
    colour.setAlphaF(colour.alphaF() * (selected ? 1 : 0.78));
    // Smart guides are drawn with `selected` set for the full colour, yet stay one pixel thick.
    const double thickness = selected && !smart ? 1.5 : 1;
    for (const double y : marks.Ys) {
        // The line is centred on its position: a selected guide at y = 50 covers 49.25 to 50.75.
        painter.fillRect(QRectF(0, y - thickness / 2, width(), thickness), colour);
    }
    if (marks.Xs.size() <= FewVerticalGuides) {
        for (const double x : marks.Xs) {
            painter.fillRect(QRectF(x - thickness / 2, 0, thickness, height()), colour);
        }
        return;
    }
    // The raster engine pays for every row a fill covers, so a thousand full-height lines cost it
    // most of a second. Many vertical ones are drawn once into a single row, which is then
    // stretched over the height.
    const double ratio = painter.device()->devicePixelRatioF();
    // The row is measured in device pixels and rounded up: a width of 801 at ratio 1.25 needs
    // 1001.25, so it gets 1002. The lower limit of 1 keeps the image valid on a canvas without
    // width.
    QImage row(std::max(1, static_cast<int>(std::ceil(width() * ratio))), 1, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would otherwise show between the guides.
    row.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the row is drawn, as an image should not be
        // read while it is being painted on.
        QPainter rowPainter(&row);
        rowPainter.setRenderHint(QPainter::Antialiasing);
        // Only x is scaled, because the row is one pixel high whatever the ratio.
        rowPainter.scale(ratio, 1);
        for (const double x : marks.Xs) {
            rowPainter.fillRect(QRectF(x - thickness / 2, 0, thickness, 1), colour);
        }
    }
    // The target width comes from the rounded row, 1002 / 1.25 = 801.6 in the example above, so
    // each of its pixels covers one device pixel across and the lines stay sharp.
    painter.drawImage(QRectF(0, 0, row.width() / ratio, height()), row);
}

// Draws in three passes, so selected guides cover plain ones and smart guides cover both.
void PaperCanvas::RenderServices(QPainter& painter) const
{
    const auto document = engine_.Document() ? engine_.Document()->CurrentShared() : nullptr;
    if (!document || !engine_.VisibleScene()) {
        return;
    }
    using Orvane::Editor::DocumentGuides;
    GuideMarks plain;
    GuideMarks selected;
    if (DocumentGuides::Visible(*document)) {
        for (const auto& guide : DocumentGuides::Of(*document)) {
            const bool isSelected = selectedGuide_ == guide.Id;
            // The dragged one is drawn where the pointer has it.
            if (!(guideDrag_ && isSelected)) {
                (isSelected ? selected : plain).Add(*this, guide.Vertical, guide.PositionMM);
            }
        }
    }
    if (guideDrag_) {
        // Added outside the visibility test, so a guide being dragged shows even while the
        // document's guides are hidden.
        selected.Add(*this, guideDrag_->Vertical, guideDrag_->Position);
    }
    DrawGuides(painter, plain, false, false);
    DrawGuides(painter, selected, true, false);
    GuideMarks smart;
    // An x position makes a vertical line and a y position a horizontal one; a snap may set either
    // or both.
    if (smartX_) {
        smart.Add(*this, true, *smartX_);
    }
    if (smartY_) {
        smart.Add(*this, false, *smartY_);
    }
    DrawGuides(painter, smart, true, true);
}

void PaperCanvas::DrawFrameMode(QPainter& painter) const
{
    if (!ShowHints || !FrameAuto) {
        return;
    }
    const auto selection = engine_.Selection();
    if (selection.size() != 1) {
        return;
    }
    const Json& selected = selection[0];
    const std::string id = CanvasElements::Id(selected);
    if (CanvasElements::Kind(selected) != "text" || CanvasElements::Hidden(selected)) {
        return;
    }
    const FrameMode mode = FrameAuto(id);
    if (!mode.Text) {
        return;
    }
    QRectF frame;
    // The element under inline editing comes first, then the engine's visible element, then the
    // selection's own data, so the pill follows the frame currently on screen.
    if (InlineEditElement && CanvasElements::Id(*InlineEditElement) == id) {
        frame = EditFrame(*InlineEditElement);
    } else if (const ElementRef visible = engine_.VisibleElement()) {
        frame = SelectionFrame(*visible);
    } else {
        frame = SelectionFrame(selected);
    }
    const PillColours colours = PillOf(mode.Auto, DarkBadges);
    QFont font;
    font.setWeight(QFont::DemiBold);
    font.setItalic(false);
    font.setStretch(QFont::Unstretched);
    font.setPixelSize(10);
    const QString caption = mode.Auto ? QStringLiteral("авто") : QStringLiteral("фикс");
    const QFontMetricsF metrics(font);
    // The 10 extra pixels are 5 on each side of the caption, matching the inset used when the text
    // is drawn.
    const double pillWidth = metrics.horizontalAdvance(caption) + 10;
    const double left = frame.x() + frame.width() - pillWidth;
    const double above = frame.y() - PillHeight - PillGap;
    // The pill needs 18 pixels above the frame. With the frame's top at y = 10 it would start at
    // -8, so it goes below; at y = 18 it starts at 0 and stays above.
    const double top = above >= 0 ? above : frame.y() + frame.height() + PillGap;
    painter.save();
    painter.setOpacity(1);
    painter.setBrush(QColor(colours.Fill));
    painter.setPen(ServicePen(QColor(colours.Border), 1));
    painter.drawRoundedRect(QRectF(left, top, pillWidth, PillHeight), 6, 6);
    painter.setFont(font);
    painter.setPen(QColor(colours.Text));
    const double textHeight = metrics.height();
    // drawText takes the baseline, so the ascent is added to the top of the vertically centred
    // text.
    painter.drawText(QPointF(left + 5, top + (PillHeight - textHeight) * 0.5 + metrics.ascent()), caption);
    painter.restore();
}

}
