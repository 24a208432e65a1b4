// The sizing and keep-on-screen rules of a compact dialog.
#include "toolkit/dialogs/DialogFit.h"

#include "toolkit/controls/TruncatingText.h"
#include "toolkit/windows/placement/WindowPlacementValue.h"

#include <QEvent>
#include <QLayout>
#include <QMargins>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace Tamsel {
namespace {

// The content scroller's margins on each side.
constexpr int ContentSides = 2 * 20;
constexpr int LeastScrollerHeight = 32;
// Room kept free on the screen around a dialog that would grow taller than it.
constexpr int ScreenReserve = 160;
constexpr int HeightWithoutScreen = 1000;
// A text block's last line needs a little more than its measured height.
constexpr int TextBlockSlack = 4;

QScreen* ScreenOf(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

}

DialogFit::DialogFit(DialogWindow& window, QWidget* owner, Layout layout)
    : QObject(&window), window_(window), owner_(owner), layout_(layout)
{
    // Its own height from here on, so that the window's layout measures everything around it.
    layout_.Scroller->setFixedHeight(LeastScrollerHeight);
    window_.installEventFilter(this);
    layout_.Content->installEventFilter(this);
}

void DialogFit::Fit()
{
    const int around = HeightAroundScroller();
    const int scroller = std::min(std::max(ContentHeight(), LeastScrollerHeight),
        std::max(LeastScrollerHeight, AvailableHeight() - ScreenReserve - around));
    layout_.Scroller->setFixedHeight(scroller);
    const QMargins bar = window_.contentsMargins();
    window_.setFixedSize(layout_.DialogWidth + bar.left() + bar.right(), scroller + around);
    if (window_.isVisible()) {
        KeepOnScreen();
    }
}

bool DialogFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::Show && !opened_) {
        opened_ = true;
        Fit();
        FocusOnOpening();
    } else if ((watched == layout_.Content || watched == &window_) && event->type() == QEvent::LayoutRequest) {
        // The content's own measures, or the room around it (a gap or padding a style sets later).
        FitSoon();
    }
    return false;
}

void DialogFit::FitSoon()
{
    if (queued_) {
        return;
    }
    // Never inside the change itself: the re-fit runs once the change is done.
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        if (window_.isVisible()) {
            Fit();
        }
    });
}

int DialogFit::AvailableHeight() const
{
    const QScreen* screen = owner_ ? owner_->screen() : nullptr;
    return screen ? screen->availableGeometry().height() : HeightWithoutScreen;
}

int DialogFit::ContentHeight() const
{
    const QWidget* content = layout_.Content;
    const int width = layout_.DialogWidth - ContentSides;
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return height + (dynamic_cast<const TruncatingText*>(content) ? TextBlockSlack : 0);
}

// What the window's layout needs besides the scroller: the margins about it, the footer, the title
// bar in the window's margins and any gap between them, all as they are laid out now.
int DialogFit::HeightAroundScroller() const
{
    return window_.layout()->totalMinimumSize().height() - layout_.Scroller->minimumHeight();
}

void DialogFit::KeepOnScreen()
{
    const QScreen* screen = ScreenOf(&window_);
    if (!screen) {
        return;
    }
    const QRect workArea = screen->availableGeometry();
    const QRect frame = window_.frameGeometry();
    if (frame.bottom() <= workArea.bottom() && frame.top() >= workArea.top()) {
        return;
    }
    const QRect target = owner_ && owner_->isVisible() ? owner_->frameGeometry() : workArea;
    window_.move(WindowPlacementValue::Centre(frame.size(), target, workArea));
}

void DialogFit::FocusOnOpening()
{
    if (layout_.Focus) {
        layout_.Focus->setFocus(Qt::OtherFocusReason);
    }
}

}
