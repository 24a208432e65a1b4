// A box around one child that keeps the child's size changes inside it while the child asks for the
// same room: a refilled text of the same lines lays out the child alone, not every layout above it.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

namespace Tamsel {

// UI thread only. The child fills the box; the box asks its parent for what the child asks.
class LayoutFence final : public QWidget {
public:
    explicit LayoutFence(QWidget* child, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the child asks of the box's parent, at the box's width.
    struct Asked {
        QSize Hint;
        QSize Least;
        int Height = -1;
        friend bool operator==(const Asked&, const Asked&) = default;
    };
    Asked Ask() const;

    QPointer<QWidget> child_;
    Asked asked_;
    // The child changed since the parent last asked: its heights at other widths may differ.
    bool unasked_ = false;
};

}
