// The dashed outline of the data panel's empty cards: a box around one child with a rounded,
// dashed "FieldLine" border and no fill.
#pragma once

#include "toolkit/kit/RoundedBox.h"

namespace Tamsel {

class UiContext;

// UI thread only; the context and its style service must outlive the box.
class DashedBox final : public RoundedBox {
public:
    static constexpr double CornerRadius = 8;

    explicit DashedBox(UiContext& context);

    // The outline's colour in the current theme.
    QColor LineColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
};

}
