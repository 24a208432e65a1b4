// The program's tooltip: a box drawn in its window's overlay layer, above the content, that never
// catches the pointer.
#pragma once

#include <QString>
#include <QWidget>

namespace Tamsel {

// One per window, made on first use and hidden until a tooltip opens. UI thread only.
class TooltipOverlay final : public QWidget {
public:
    // The window's overlay; made hidden on first use.
    static TooltipOverlay& In(QWidget& window);
    // The window's overlay, or none when no tooltip was ever shown there.
    static TooltipOverlay* Find(const QWidget& window);

    // Shows the text centred below the host, 4 pixels under it, kept inside the window, and above
    // the host where the window has no room below it.
    void Open(const QWidget& host, const QString& text);
    // Takes a new text where it stands, on the host it was opened for.
    void SetText(const QString& text);
    const QString& Text() const noexcept { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    explicit TooltipOverlay(QWidget& window);
    void Place(const QRect& host);

    QString text_;
    QRect host_;
};

}
