// A dialog window's closing, answer and Escape rule.
#include "toolkit/DialogWindow.h"

#include <QKeyEvent>

namespace Tamsel {

DialogWindow::DialogWindow(const InterfaceStyles& styles)
    : styles_(styles)
{
    closed_.start();
}

DialogWindow::~DialogWindow() { Report(); }

void DialogWindow::Answer(const std::string& answer)
{
    // Stored before accept(), because accept() runs done(), which publishes the result at once.
    result_ = answer;
    accept();
}

QFuture<std::optional<std::string>> DialogWindow::WhenClosed() { return closed_.future(); }

void DialogWindow::done(int code)
{
    // The base goes first, so the window is already hidden when waiters resume.
    QDialog::done(code);
    Report();
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (!styles_.PickerRunning()) {
            close();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::Report()
{
    if (reported_) {
        return;
    }
    // Set before publishing: a waiter that closes the window again finds the report made, and the
    // promise finishes once.
    reported_ = true;
    closed_.addResult(result_);
    closed_.finish();
}

}
