// The rulers' drawing: each band clipped to itself, its ticks batched between the labels that lie
// over them, the labels' numbers from formatters made once.
#include "canvas/CanvasRulers.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "canvas/PaperCanvas.h"
#include "core/measures/Units.h"
#include "core/text/IcuNumberText.h"
#include "localization/LanguageRules.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <unicode/numberformatter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace Tamsel {

namespace {

    constexpr double RulerDepth = PaperCanvas::RulerBand;
    constexpr double MinimumMajorPixels = 55;
    // However far a strip reaches, a ruler draws no more ticks than this in one frame.
    constexpr double MaxTicksPerRuler = 20000;
    constexpr double MajorTickLength = 10;
    constexpr double MinorTickLength = 4;
    // The labels hang from the band's outer edge beside their tick; the left ruler's are centred
    // this far from the viewport's edge.
    constexpr double TopLabelGap = 4;
    constexpr double LeftLabelCentre = 12;
    constexpr double MarkerHalfWidth = 5;
    constexpr double MarkerDepth = 8;
    // The middle of the band's last pixel row (and column): a 1-pixel line there is sharp.
    constexpr double EdgeLine = RulerDepth - 0.5;

    constexpr std::array<double, 6> InchIntervals = {25.4, 50.8, 127, 254, 508, 1016};
    constexpr std::array<double, 7> MetricIntervals = {10, 20, 50, 100, 200, 500, 1000};

    bool InInches(double unitScale) { return unitScale == Orvane::Core::MMPerInch; }

    const icu::number::LocalizedNumberFormatter& RulerNumbers(bool inches)
    {
        // Russian numbers whatever the interface language, so that the labels keep a decimal comma.
        // Patterns "0.0" and "0.###": no grouping, halves away from zero. Formatters are immutable.
        static const icu::number::LocalizedNumberFormatter base
            = icu::number::NumberFormatter::withLocale(Orvane::Localization::LanguageRules::DisplayCulture("ru"))
                  .grouping(UNUM_GROUPING_OFF)
                  .roundingMode(UNUM_ROUND_HALFUP);
        static const icu::number::LocalizedNumberFormatter inch
            = base.precision(icu::number::Precision::fixedFraction(1));
        static const icu::number::LocalizedNumberFormatter metric
            = base.precision(icu::number::Precision::maxFraction(3));
        return inches ? inch : metric;
    }

    QPen RulerLine(const QBrush& brush) { return QPen(brush, 1, Qt::SolidLine, Qt::FlatCap); }

    // One ruler: `along` runs with its graduation, `across` from the viewport's edge into the band,
    // so that the left ruler is the top one mirrored about the diagonal.
    struct RulerAxis {
        bool Vertical;
        QRectF Band;
        // The graduated range along the axis, and the label's origin on it.
        double Start;
        double End;
        double Origin;
        // The viewport's edge across the axis.
        double Edge;

        QPointF At(double along, double across) const
        {
            return Vertical ? QPointF(Edge + across, along) : QPointF(along, Edge + across);
        }
    };

    class RulerPainter {
    public:
        RulerPainter(QPainter& painter, const CanvasRulers::Frame& frame, const CanvasRulers::Style& style)
            : painter_(painter), frame_(frame), style_(style)
        {
        }

        void Draw(const RulerAxis& axis)
        {
            if (axis.Band.isEmpty()) {
                return;
            }
            painter_.save();
            painter_.setClipRect(axis.Band, Qt::IntersectClip);
            if (style_.Backing) {
                painter_.fillRect(axis.Band, *style_.Backing);
            }
            if (frame_.Document) {
                Graduate(axis);
                if (style_.Markers && frame_.Markers) {
                    Mark(axis, *frame_.Markers);
                }
            }
            painter_.restore();
        }

    private:
        void Graduate(const RulerAxis& axis)
        {
            if (!style_.Ticks && !style_.Text) {
                return;
            }
            const double scale = PaperCanvas::PixelsPerMM * frame_.Zoom;
            const double step = CanvasRulers::MajorIntervalMM(frame_.UnitScale, frame_.Zoom) / 10;
            const double first = std::ceil((axis.Start - axis.Origin) / scale / step);
            const double last = std::floor((axis.End - axis.Origin) / scale / step);
            const double span = std::min(last - first + 1, MaxTicksPerRuler);
            // Also false for NaN.
            if (!(span >= 1)) {
                return;
            }
            const int count = static_cast<int>(span);
            if (style_.Text) {
                painter_.setFont(style_.Font);
                metrics_.emplace(style_.Font, painter_.device());
            }
            ticks_.clear();
            ticks_.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                const double k = first + i;
                const double p = axis.Origin + k * step * scale;
                const bool major = std::fmod(k, 10) == 0;
                if (style_.Ticks) {
                    const double length = major ? MajorTickLength : MinorTickLength;
                    ticks_.emplace_back(axis.At(p, RulerDepth - length), axis.At(p, RulerDepth));
                }
                if (major && style_.Text) {
                    // The ticks so far lie under this label, the next ones over it.
                    FlushTicks();
                    DrawLabel(axis, p, CanvasRulers::Label(k * step, frame_.UnitScale));
                }
            }
            FlushTicks();
        }

        void FlushTicks()
        {
            if (ticks_.empty()) {
                return;
            }
            painter_.setPen(RulerLine(*style_.Ticks));
            painter_.drawLines(ticks_.data(), static_cast<int>(ticks_.size()));
            ticks_.clear();
        }

        void DrawLabel(const RulerAxis& axis, double p, const QString& text)
        {
            // A number the band's end would cut reads as another number ("6" for 60): it is left
            // out, its tick drawn.
            const double advance = metrics_->horizontalAdvance(text);
            const double from = axis.Vertical ? p - advance / 2 : p + TopLabelGap;
            if (from < axis.Start || from + advance > axis.End) {
                return;
            }
            painter_.setPen(QPen(*style_.Text, 1));
            if (!axis.Vertical) {
                painter_.drawText(QPointF(p + TopLabelGap, axis.Edge + metrics_->ascent()), text);
                return;
            }
            // Reading upwards, centred on its point.
            const QTransform given = painter_.transform();
            painter_.translate(axis.Edge + LeftLabelCentre, p);
            painter_.rotate(-90);
            const double height = metrics_->height();
            painter_.drawText(QPointF(-advance / 2, -height / 2 + metrics_->ascent()), text);
            painter_.setTransform(given);
        }

        void Mark(const RulerAxis& axis, const QRectF& markers)
        {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(*style_.Markers);
            const double from = axis.Vertical ? markers.y() : markers.x();
            const double extent = axis.Vertical ? markers.height() : markers.width();
            for (const double q : {from, from + extent}) {
                const std::array<QPointF, 3> triangle = {axis.At(q - MarkerHalfWidth, RulerDepth - MarkerDepth),
                    axis.At(q + MarkerHalfWidth, RulerDepth - MarkerDepth), axis.At(q, RulerDepth)};
                painter_.drawConvexPolygon(triangle.data(), static_cast<int>(triangle.size()));
            }
        }

        QPainter& painter_;
        const CanvasRulers::Frame& frame_;
        const CanvasRulers::Style& style_;
        std::vector<QLineF> ticks_;
        std::optional<QFontMetricsF> metrics_;
    };

}

double CanvasRulers::MajorIntervalMM(double unitScale, double zoom)
{
    const std::span<const double> candidates
        = InInches(unitScale) ? std::span<const double>(InchIntervals) : std::span<const double>(MetricIntervals);
    for (const double candidate : candidates) {
        if (candidate * PaperCanvas::PixelsPerMM * zoom >= MinimumMajorPixels) {
            return candidate;
        }
    }
    return candidates.back();
}

QString CanvasRulers::Label(double mm, double unitScale)
{
    // Also keeps -0 from reading "-0".
    const double value = std::abs(mm) < 1e-8 ? 0 : mm / unitScale;
    UErrorCode status = U_ZERO_ERROR;
    return QString::fromStdString(
        Orvane::Core::IcuNumberText(RulerNumbers(InInches(unitScale)).formatDouble(value, status), status));
}

CanvasRulers::Style CanvasRulers::StyleOf(
    const InterfaceStyles& styles, const UiDescriptor& element, const std::string& state)
{
    const auto brush = [&](const char* part) -> std::optional<QBrush> {
        const std::optional<bool> visible = styles.Resolve(element, part, state, "visible").first.Flag();
        if (visible && !*visible) {
            return std::nullopt;
        }
        return UiDefaults::Brush(styles.Resolve(element, part, state, "color").first);
    };
    // One font for every state.
    const auto font = [&](const char* property) { return styles.Resolve(element, "font", "normal", property).first; };
    // Qt's weights are the same 100-900 scale; held inside it so that a stray number stays a valid font.
    const auto weight = static_cast<QFont::Weight>(
        std::clamp(static_cast<int>(std::lround(font("weight").Number().value_or(400))), 1, 1000));
    const bool italic = font("italic").Flag().value_or(false);
    QFont typeface(UiDefaults::Family(
        font("family").Text().value_or("System"), weight, italic ? QFont::StyleItalic : QFont::StyleNormal));
    typeface.setPixelSize(std::max(1, static_cast<int>(std::lround(font("size").Number().value_or(13)))));
    typeface.setWeight(weight);
    typeface.setItalic(italic);
    typeface.setStretch(QFont::Unstretched);
    return {brush("ruler.backing"), brush("ruler.ticks"), brush("ruler.text"), brush("ruler.markers"),
        brush("ruler.edge"), typeface};
}

void CanvasRulers::Render(QPainter& painter, const Frame& frame, const Style& style)
{
    const double vx = frame.ViewportOrigin.x();
    const double vy = frame.ViewportOrigin.y();
    const double width = frame.ViewportSize.width() + frame.Extension.width();
    const double height = frame.ViewportSize.height() + frame.Extension.height();
    const double right = vx + width;
    const double bottom = vy + height;
    const RulerAxis top {false, QRectF(vx + RulerDepth, vy, std::max(0.0, width - RulerDepth), RulerDepth),
        vx + RulerDepth, right, frame.PaperOffset.x(), vy};
    const RulerAxis left {true, QRectF(vx, vy + RulerDepth, RulerDepth, std::max(0.0, height - RulerDepth)),
        vy + RulerDepth, bottom, frame.PaperOffset.y(), vx};

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    RulerPainter rulers(painter, frame, style);
    rulers.Draw(top);
    rulers.Draw(left);
    if (style.Backing) {
        painter.fillRect(QRectF(vx, vy, RulerDepth, RulerDepth), *style.Backing);
    }
    if (style.Edge) {
        painter.setPen(RulerLine(*style.Edge));
        painter.drawLine(QPointF(vx + RulerDepth, vy + EdgeLine), QPointF(right, vy + EdgeLine));
        painter.drawLine(QPointF(vx + EdgeLine, vy + RulerDepth), QPointF(vx + EdgeLine, bottom));
    }
    painter.restore();
}

}
