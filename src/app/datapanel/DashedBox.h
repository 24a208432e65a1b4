// The dashed outline of the data panel's empty cards: a box around one child with a rounded,
// dashed "FieldLine" border and no fill.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace Tamsel {

class UiContext;

// UI thread only; the context and its style service must outlive the box. Laid out by a box layout,
// so a wrapping child makes it as high as its lines need at the box's width.
class DashedBox final : public QWidget {
public:
    static constexpr double CornerRadius = 8;

    explicit DashedBox(UiContext& context);

    // Room outside the outline, and between the outline and the child.
    void SetMargin(QMargins margin);
    void SetPadding(QMargins padding);
    // The child in the box; a previous one is deleted.
    void SetChild(QWidget* child);
    QWidget* Child() const noexcept { return child_; }

    // The outline's colour in the current theme.
    QColor LineColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SyncMargins();

    UiContext& context_;
    QVBoxLayout* layout_;
    QMargins margin_;
    QMargins padding_;
    QPointer<QWidget> child_;
};

}
