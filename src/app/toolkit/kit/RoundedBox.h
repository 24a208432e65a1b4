// A box drawn as a rounded rectangle with an optional one-pixel border around at most one child,
// which sits inside the border and the padding. The margin is room kept free around the drawn box
// inside the widget's own bounds (a shadow can show there).
#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace Tamsel {

class GridLayout;

class RoundedBox : public QWidget {
public:
    explicit RoundedBox(double radius = 0, QWidget* parent = nullptr);

    QColor Fill() const noexcept { return fill_; }
    // None: no border, and the child starts right at the padding.
    const std::optional<QColor>& Border() const noexcept { return border_; }
    void SetColours(const QColor& fill, const std::optional<QColor>& border);

    double Radius() const noexcept { return radius_; }
    void SetRadius(double radius);
    QMargins Padding() const noexcept { return padding_; }
    void SetPadding(QMargins padding);
    QMargins Margin() const noexcept { return margin_; }
    void SetMargin(QMargins margin);
    // The drawn box: the bounds less the margin.
    QRectF BoxRect() const;

    // The child in the box, placed as given; none clears it. A previous child is handed back to the
    // caller without a parent.
    QWidget* Child() const noexcept { return child_; }
    void SetChild(QWidget* child, Qt::Alignment alignment = {});
    // The child's drawing is cut to the rounded inside of the border.
    void SetClipContent(bool clip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int BorderWidth() const { return border_ ? 1 : 0; }
    void SyncMargins();
    void SyncClip();

    double radius_;
    QColor fill_ = Qt::transparent;
    std::optional<QColor> border_;
    QMargins padding_;
    QMargins margin_;
    bool clip_ = false;
    QPointer<QWidget> child_;
    GridLayout* layout_;
};

}
