/*
 * Mirrors the window's title into a truncating text and reserves room for the caption buttons
 * through the layout's right margin. The constructor fills both in once, and the event filter
 * calls Sync again whenever the title, permissions or state may have changed.
 */
#include "toolkit/windows/frame/WindowCaption.h"

#include "toolkit/controls/TruncatingText.h"
#include "toolkit/windows/WindowPermissions.h"

#include <QEvent>
#include <QHBoxLayout>

namespace Tamsel {

WindowCaption::WindowCaption(QWidget& window, QWidget* parent)
    : QWidget(parent)
    , window_(window)
    , text_(new TruncatingText)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = text_->font();
    font.setPixelSize(FontSize);
    text_->setFont(font);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    window_.installEventFilter(this);
    Sync();
}

QMargins WindowCaption::Margin() const { return layout()->contentsMargins(); }

// All three buttons give 3 * 46 + 8 = 146 pixels; close alone gives 54.
int WindowCaption::RightMargin(bool minimise, bool maximise)
{
    // Close is always there.
    return (1 + (maximise ? 1 : 0) + (minimise ? 1 : 0)) * ButtonWidth + 8;
}

void WindowCaption::Sync()
{
    // The same condition as in CaptionButtons::Sync; if the two differed, the title could run
    // under a restore button or stop short of an empty place.
    const bool maximise = WindowPermissions::CanMaximise(window_)
        || (window_.isMaximized() && WindowPermissions::Resizable(window_));
    const QMargins margin(12, 0, RightMargin(WindowPermissions::CanMinimise(window_), maximise), 0);
    if (margin != Margin()) {
        layout()->setContentsMargins(margin);
    }
    if (text_->Text() != window_.windowTitle()) {
        text_->SetText(window_.windowTitle());
    }
}

bool WindowCaption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_
        && (event->type() == QEvent::WindowTitleChange || WindowPermissions::MayHaveChanged(*event))) {
        Sync();
    }
    return false;
}

}
