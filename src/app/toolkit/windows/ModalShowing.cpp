// Escape and the owner's closing while a dialog is open over it.
#include "toolkit/windows/ModalShowing.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace Tamsel {
namespace {

bool FocusComposes(const QWidget& dialog)
{
    // The dialog's own focus child when the application's focus is elsewhere (an inactive window).
    const QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != &dialog) {
        focused = dialog.focusWidget();
    }
    for (const QWidget* widget = focused; widget && widget != &dialog; widget = widget->parentWidget()) {
        if (UField::Composing(widget)) {
            return true;
        }
    }
    return false;
}

}

ModalShowing::ModalShowing(UiContext& context, QWidget& dialog, QWidget* owner)
    : context_(context)
    , dialog_(&dialog)
    , owner_(owner)
{
    dialog.installEventFilter(this);
    if (owner) {
        owner->installEventFilter(this);
    }
}

ModalShowing::~ModalShowing()
{
    if (dialog_) {
        dialog_->removeEventFilter(this);
    }
    if (owner_) {
        owner_->removeEventFilter(this);
    }
}

bool ModalShowing::EscapeCloses(const UiContext& context, const QWidget& dialog)
{
    return !FocusComposes(dialog) && context.NativeDialogDepth() == 0 && !context.Styles().PickerRunning();
}

bool ModalShowing::eventFilter(QObject* watched, QEvent* event)
{
    // Escape reaches the dialog itself when no control inside took it.
    if (watched == dialog_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) {
            return false;
        }
        if (EscapeCloses(context_, *dialog_)) {
            dialog_->close();
            event->accept();
            return true;
        }
        // A running pick takes Escape itself; otherwise the dialog's own Escape must not close it.
        return !context_.Styles().PickerRunning();
    }
    // A dialog that refuses to close keeps its owner open.
    if (watched == owner_ && event->type() == QEvent::Close && dialog_ && dialog_->isVisible()) {
        if (!dialog_->close()) {
            event->ignore();
            return true;
        }
    }
    return false;
}

}
