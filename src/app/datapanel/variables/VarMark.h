// The variables' colours and their mark: a stopwatch beside each variable row and chip.
#pragma once

#include <QColor>
#include <QWidget>

namespace Tamsel {

class UiContext;

// Opaque; dark for the theme "Dark", light for every other theme.
QColor VarBack(UiContext& context);
QColor VarInk(UiContext& context);

// UI thread only; the context outlives the control.
class VarMark final : public QWidget {
public:
    // 14 in the rows, 11 in the chips.
    VarMark(UiContext& context, int size);

    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UiContext& context_;
    int size_;
};

}
