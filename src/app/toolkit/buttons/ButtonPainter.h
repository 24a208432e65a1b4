// One paint of a self-drawn button, in the fixed order of its layers: switch, clip, backing, border,
// focus ring, check box, chevron, swatch, icon, caption and working indicator.
#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>

#include <optional>
#include <string>

class QPainter;

namespace Tamsel {

class ButtonCaption;
class UButton;

// Made for one paint event: every value is resolved afresh.
class ButtonPainter {
public:
    ButtonPainter(UButton& button, QPainter& painter);
    void Paint();

private:
    // Where the icon and, with centred content, the caption go.
    struct IconPlace {
        double IconX = 0;
        double Box = 0;
        std::optional<double> CaptionX;
        std::optional<double> CaptionMaxWidth;
    };

    QBrush Brush(const std::string& part, const std::string& property,
        const std::optional<std::string>& state = std::nullopt) const;
    // A check box's box and a switch's track, in the colours of the check-box role whatever family
    // the button has: a plain toggle's or button's selection is a soft tint a white mark does not show
    // on. Selected in an inactive window they keep their selected colours.
    QBrush MarkBrush(const std::string& part) const;
    QColor Token(const char* token) const;
    QRectF BackingRect() const;
    double DefaultRadius() const;
    void PaintSwitch();
    // False when the paint ends with the plate (a swatch in a field plate).
    bool PaintFieldPlate(const QRectF& r);
    void PaintBacking(const QRectF& r, double radius);
    void PaintCheckBox();
    void PaintSwatch();
    IconPlace PlaceIcon(std::optional<ButtonCaption>& caption) const;
    void PaintIcon(const IconPlace& place);
    void PaintCaption(const IconPlace& place, std::optional<ButtonCaption>& caption);
    void PaintWorking();

    UButton& button_;
    QPainter& painter_;
    const double w_;
    const double h_;
    const std::string state_;
    const std::string tokenTheme_;
    // Where this paint drew the caption, from its left end to its right end, and how far right it
    // could have gone; none when it drew none.
    std::optional<double> captionX_;
    std::optional<double> captionEnd_;
    std::optional<double> captionLimit_;
};

}
