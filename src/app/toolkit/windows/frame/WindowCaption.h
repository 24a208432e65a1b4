// The window's title in its title bar, kept clear of the caption buttons.
#pragma once

#include <QWidget>

namespace Tamsel {

class TruncatingText;

// A one-line text of 12 pixels, vertically centred and cut with "…", that the pointer passes
// through to the title bar. It shows the window's title; its margin is 12 on the left and, on
// the right, 46 for each caption button the window shows plus 8. Both follow the window's title,
// permissions and state. UI thread only.
class WindowCaption final : public QWidget {
public:
    static constexpr int FontSize = 12;
    static constexpr int ButtonWidth = 46;

    WindowCaption(QWidget& window, QWidget* parent = nullptr);

    const TruncatingText& Text() const noexcept { return *text_; }
    QMargins Margin() const;
    // The right margin for a window that shows these caption buttons besides close.
    static int RightMargin(bool minimise, bool maximise);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Sync();

    QWidget& window_;
    TruncatingText* text_;
};

}
