/*
 * Lays out the three buttons and keeps them in step with the window. A click only asks the window
 * to change; the buttons themselves are updated when the window's own events come back through
 * eventFilter and Sync reads its permissions and state again. A change made by the desktop or by
 * other code therefore shows in the same way as a click.
 */
#include "toolkit/windows/frame/CaptionButtons.h"

#include "toolkit/windows/frame/CaptionButton.h"
#include "toolkit/windows/frame/CaptionButtonLook.h"
#include "toolkit/windows/WindowPermissions.h"

#include <QEvent>
#include <QHBoxLayout>

namespace Tamsel {

CaptionButtons::CaptionButtons(QWidget& window, QWidget* parent)
    : QWidget(parent)
    , window_(window)
    , minimise_(new CaptionButton(CaptionKind::Minimise))
    , maximise_(new CaptionButton(CaptionKind::Maximise))
    , close_(new CaptionButton(CaptionKind::Close))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(CaptionButtonLook::Current().Spacing);
    // The buttons were made without a parent; adding them to the layout makes this widget their
    // owner.
    row->addWidget(minimise_);
    row->addWidget(maximise_);
    row->addWidget(close_);
    connect(minimise_, &QAbstractButton::clicked, this, [this] { window_.showMinimized(); });
    connect(maximise_, &QAbstractButton::clicked, this,
        [this] { window_.isMaximized() ? window_.showNormal() : window_.showMaximized(); });
    connect(close_, &QAbstractButton::clicked, this, [this] { window_.close(); });
    window_.installEventFilter(this);
    Sync();
}

void CaptionButtons::Sync()
{
    const bool maximised = window_.isMaximized();
    Allow(*minimise_, WindowPermissions::CanMinimise(window_));
    // A maximised resizable window keeps this button even when it may not maximise, since it is
    // then the way back to normal size.
    Allow(*maximise_, WindowPermissions::CanMaximise(window_) || (maximised && WindowPermissions::Resizable(window_)));
    maximise_->SetKind(maximised ? CaptionKind::Restore : CaptionKind::Maximise);
}

void CaptionButtons::Allow(CaptionButton& button, bool allowed) const
{
    button.setEnabled(allowed);
    button.setVisible(allowed || !CaptionButtonLook::Current().HideDisabled);
}

bool CaptionButtons::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && WindowPermissions::MayHaveChanged(*event)) {
        Sync();
    }
    return false;
}

}
