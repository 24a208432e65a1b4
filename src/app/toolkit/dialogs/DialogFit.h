// Keeps a compact dialog sized to its content and on its owner's screen while it is open.
#pragma once

#include "toolkit/dialogs/DialogWindow.h"

#include <QObject>
#include <QPointer>

namespace Tamsel {

// Owned by the window. Fits once when made, again when the window opens (then focuses the given
// control) and whenever the content's or the window's layout changes while the window is visible.
class DialogFit final : public QObject {
public:
    struct Layout {
        QWidget* Content = nullptr;
        // The scroller that holds the content, in the window's layout.
        QWidget* Scroller = nullptr;
        int DialogWidth = 0;
        // Focused when the window opens, when given.
        QWidget* Focus = nullptr;
    };

    DialogFit(DialogWindow& window, QWidget* owner, Layout layout);

    void Fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int AvailableHeight() const;
    int ContentHeight() const;
    int HeightAroundScroller() const;
    void FitSoon();
    void KeepOnScreen();
    void FocusOnOpening();

    DialogWindow& window_;
    QPointer<QWidget> owner_;
    Layout layout_;
    bool opened_ = false;
    bool queued_ = false;
};

}
