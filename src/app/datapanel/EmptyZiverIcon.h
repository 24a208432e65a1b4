// The outline of a label that the data panel shows above "Нет открытой этикетки".
#pragma once

#include <QWidget>

namespace Tamsel {

class UiContext;

// 40 × 40 and the empty-state icon's margin below; UI thread only, the context outlives it.
class EmptyZiverIcon final : public QWidget {
public:
    explicit EmptyZiverIcon(UiContext& context);

    QSize sizeHint() const override;
    // The outline's colour in the current theme.
    QColor LineColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
};

}
