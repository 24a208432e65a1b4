// The canvas's rulers as drawn: a graduated band along the top and the left of the viewport in the
// user's unit, the square where they meet, the selection's markers and the lines towards the paper.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <string>

class QPainter;

namespace Tamsel {

class InterfaceStyles;
struct UiDescriptor;

// UI thread only. Pixels are canvas pixels, millimetres label millimetres from the label's origin.
class CanvasRulers {
public:
    CanvasRulers() = delete;

    // The labelled interval: the first of 1, 2, 5, 10, 20 and 40 inches (for a unit of exactly
    // 25.4 mm) or of 10, 20, 50, 100, 200, 500 and 1000 mm (any other unit) that is at least 55
    // pixels long at the zoom; the longest when none is.
    static double MajorIntervalMM(double unitScale, double zoom);

    // The millimetres in the unit in Russian numbers whatever the interface language: one decimal
    // for inches ("1,0"), up to three otherwise ("2,5"); below 1e-8 mm reads 0.
    static QString Label(double mm, double unitScale);

    // What to draw with; a part that is not visible is none and not drawn.
    struct Style {
        std::optional<QBrush> Backing;
        std::optional<QBrush> Ticks;
        std::optional<QBrush> Text;
        std::optional<QBrush> Markers;
        std::optional<QBrush> Edge;
        QFont Font;

        friend bool operator==(const Style&, const Style&) = default;
    };
    // The parts "ruler.*" of the element in the state ("normal" or "inactive"), and its "font" of
    // state "normal": 13 pixels of weight 400, upright, of the interface family when not set.
    static Style StyleOf(const InterfaceStyles& styles, const UiDescriptor& element, const std::string& state);

    struct Frame {
        QPointF ViewportOrigin;
        QSizeF ViewportSize;
        // How far a strip beyond the viewport continues the rulers: (width, 0) to the right,
        // (0, height) below; none for the viewport itself.
        QSizeF Extension {0, 0};
        // Where the label's origin lies.
        QPointF PaperOffset;
        double Zoom = 1;
        // Millimetres a unit of the graduation.
        double UnitScale = 1;
        // Without a document only the backings, the corner and the edge lines are drawn.
        bool Document = false;
        // The selection's extent that the markers show.
        std::optional<QRectF> Markers;

        friend bool operator==(const Frame&, const Frame&) = default;
    };
    // Both rulers, then the corner and the edge lines, within the painter's clip; the painter is
    // left as it was given. A label that would run past either end of its band is left out.
    static void Render(QPainter& painter, const Frame& frame, const Style& style);
};

}
