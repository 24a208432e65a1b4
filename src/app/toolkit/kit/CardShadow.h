// Soft shadows cast by a rounded box onto what lies around it: a graphics effect, so the shadows
// may reach past the box's own bounds into its parent.
#pragma once

#include "toolkit/kit/DropShadow.h"

#include <QGraphicsEffect>

#include <vector>

namespace Tamsel {

class RoundedBox;

class CardShadow final : public QGraphicsEffect {
public:
    // The shadows follow the drawn box of `box` (its bounds less its margin) and its corner radius.
    CardShadow(RoundedBox& box, std::vector<DropShadow> shadows);

    const std::vector<DropShadow>& Shadows() const noexcept { return shadows_; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    RoundedBox& box_;
    std::vector<DropShadow> shadows_;
};

}
