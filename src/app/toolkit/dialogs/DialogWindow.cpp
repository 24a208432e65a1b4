// A dialog window's closing, answer and Escape rule.
#include "toolkit/dialogs/DialogWindow.h"

#include "toolkit/windows/ModalShowing.h"

#include <QKeyEvent>

namespace Tamsel {

DialogWindow::DialogWindow(UiContext& context)
    : context_(context)
{
    closed_.start();
}

DialogWindow::~DialogWindow() { Report(); }

void DialogWindow::Answer(const std::string& answer)
{
    result_ = answer;
    accept();
}

QFuture<std::optional<std::string>> DialogWindow::WhenClosed() { return closed_.future(); }

void DialogWindow::done(int code)
{
    QDialog::done(code);
    Report();
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (ModalShowing::EscapeCloses(context_, *this)) {
            close();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    // Not QDialog's: it would take Enter for a stock default button and so keep it from the
    // window's primary-button rule.
    QWidget::keyPressEvent(event);
}

void DialogWindow::Report()
{
    if (reported_) {
        return;
    }
    reported_ = true;
    closed_.addResult(result_);
    closed_.finish();
}

}
