// The minimise, maximise or restore, and close buttons at the right end of a window's title bar.
#pragma once

#include <QWidget>

namespace Tamsel {

class CaptionButton;

// Follows the window: a button the window does not allow is disabled, and hidden under the
// program's caption-button look; maximise turns into restore while the window is maximised.
// UI thread only; lives inside the window.
class CaptionButtons final : public QWidget {
public:
    CaptionButtons(QWidget& window, QWidget* parent);

    CaptionButton& Minimise() const noexcept { return *minimise_; }
    CaptionButton& Maximise() const noexcept { return *maximise_; }
    CaptionButton& Close() const noexcept { return *close_; }

    // Reads the window's permissions and state again.
    void Sync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Allow(CaptionButton& button, bool allowed) const;

    QWidget& window_;
    CaptionButton* minimise_;
    CaptionButton* maximise_;
    CaptionButton* close_;
};

}
