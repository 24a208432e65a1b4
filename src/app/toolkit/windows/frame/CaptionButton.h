// One drawn caption button of a title bar: minimise, maximise or restore, close.
#pragma once

#include <QAbstractButton>

namespace Tamsel {

enum class CaptionKind { Minimise, Maximise, Restore, Close };

// Takes no focus; its width and pointer-over look come from CaptionButtonLook at each paint and
// layout, its glyph colour from the window's text colour. UI thread only.
class CaptionButton final : public QAbstractButton {
public:
    explicit CaptionButton(CaptionKind kind, QWidget* parent = nullptr);

    CaptionKind Kind() const noexcept { return kind_; }
    // Maximise and restore share a button that changes with the window's state.
    void SetKind(CaptionKind kind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PaintGlyph(QPainter& painter, const QColor& colour) const;

    CaptionKind kind_;
};

}
