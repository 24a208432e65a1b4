// The canvas's data hints: round badges beside elements bound to data, clock marks beside those
// that use variables, the tag of the single selected bound element, red marks on texts that do not
// fit, and the tip that names what the pointer rests on.
#pragma once

#include "canvas/BadgePlacement.h"
#include "canvas/HintStamps.h"
#include "core/measures/MmRect.h"
#include "rendering/fitting/TextFit.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

// What the data panel shows beside one bound element.
struct DataBadge {
    // "variable", "source-honest", "source-market" or "source-file".
    std::string Icon;
    std::string Text;
    // The bound field cannot be filled: the column is missing, or there are no marking codes.
    bool Warning = false;
};

// Where resting the pointer shows a tip, in canvas pixels.
struct TipArea {
    std::string Text;
    // "data", "bad" or "var".
    std::string Kind;
    QRectF Area;
};

// UI thread only. A frame calls BeginFrame, RenderDataBadges, DrawTextOverflow and DrawVariableTip in
// that order; pointer moves between frames call ShowVariableTip, which reads the last frame's areas.
class CanvasHints {
public:
    using MmRect = Orvane::Core::MmRect;

    struct BadgeCandidate {
        std::string Id;
        // The element's selection frame, canvas pixels.
        QRectF Frame;
    };
    struct BadgeFrame {
        // The visible elements that are not hidden and have a badge, in document order.
        std::span<const BadgeCandidate> Candidates;
        // Null when no element is bound.
        const std::map<std::string, DataBadge>* Badges = nullptr;
        // The id when the selection holds exactly one element.
        std::optional<std::string> SingleSelected;
        bool Dark = false;
        // The on-label hints switch.
        bool HintsShown = true;
        // Elements are moved, resized or rotated past the dead zone; a marquee or panning is not.
        bool ElementsDragged = false;
        // A tag whose top would lie above this goes below its element: the viewport's top, 30 pixels
        // lower while the rulers are shown.
        double TagTopLimit = 0;
    };
    struct OverflowMark {
        // The text's frame, canvas pixels.
        QRectF ScreenFrame;
        std::string Problem;
    };

    static constexpr const char* OwnOverflowText = TextFit::DoesNotFit;

    // Empties the tip areas and the placed badges, in every frame, drawn hints or not.
    void BeginFrame();

    // Badges, variable marks and the tag; with each badge and mark its tip area.
    void RenderDataBadges(QPainter& painter, const BadgeFrame& frame);
    // Places one badge or mark of this frame (BadgePlacement::Place).
    QPointF BadgeCentre(const QRectF& frame, double radius, double offset);

    // A red "!" at each text's top-right corner, with its tip area.
    void DrawTextOverflow(QPainter& painter, std::span<const OverflowMark> marks, bool dark);
    // The canvas's own check of a fixed frame: the ink reaches more than 0.3 mm beyond it on some
    // side. No ink, no problem.
    static std::optional<std::string> OwnOverflowProblem(const MmRect& frame, const std::optional<MmRect>& ink);

    // Chooses the tip of the first area within 2 pixels of the point; true when the tip's text
    // changed and the canvas must repaint.
    bool ShowVariableTip(QPointF point);
    void DrawVariableTip(QPainter& painter, bool dark) const;
    // No tip shows until the pointer chooses one again.
    void ClearTip();

    const std::vector<QRectF>& PlacedBadges() const noexcept { return placement_.Placed(); }
    const std::vector<TipArea>& TipAreas() const noexcept { return tipAreas_; }
    const std::optional<std::string>& TipText() const noexcept { return tipText_; }
    const std::string& TipKind() const noexcept { return tipKind_; }
    const QRectF& TipAnchor() const noexcept { return tipAnchor_; }

private:
    // The figures copied by the stamps, one key per look.
    enum class Figure : std::uint32_t { HonestBadge, MarketBadge, FileBadge, VariableMark, OverflowMark };
    static std::uint32_t FigureKey(Figure figure, bool warning, bool dark)
    {
        return static_cast<std::uint32_t>(figure) << 2 | (warning ? 2U : 0U) | (dark ? 1U : 0U);
    }

    static Figure GlyphFigure(const std::string& icon);
    // The line drawing inside a round badge about (0, 0), stroked into an outline once.
    static const QPainterPath& GlyphOutline(Figure glyph);
    void DrawBadge(QPainter& painter, const QRectF& frame, const DataBadge& badge, bool dark);
    void DrawVariableMark(QPainter& painter, const QRectF& frame, const std::string& text, bool dark);
    void DrawTag(QPainter& painter, const QRectF& frame, const DataBadge& badge, bool dark, double topLimit) const;

    BadgePlacement placement_;
    HintStamps stamps_;
    std::vector<TipArea> tipAreas_;
    std::optional<std::string> tipText_;
    std::string tipKind_ = "var";
    QRectF tipAnchor_;
};

}
