// The printers window's footer actions: saving the form, and the test label with the operator's answer.
#include "printers/PrintersWindow.h"

#include "printers/PrinterForm.h"
#include "printers/PrinterSettingsForm.h"
#include "toolkit/dialogs/DialogWindow.h"

namespace Tamsel {
namespace {

// The texts of the answers, as strings before any co_await: g++ 12 cannot keep a char array, nor
// a lambda made inside a coroutine, in the coroutine's frame.
std::string Oriented() { return "Ориентация настроена"; }
std::string PrintAgain() { return "Напечатайте пробную этикетку ещё раз, чтобы проверить поворот."; }
std::string NothingCameOut()
{
    return "Этикетка не вышла. Проверьте питание принтера, крышку и рулон. Затем нажмите «Проверить связь».";
}

}

PrinterForm::StatusLine PrintersWindow::StatusLine()
{
    return [alive = QPointer<PrintersWindow>(this)](const std::string& text, const std::optional<std::string>& detail) {
        if (alive) {
            alive->SetStatus(text, detail);
        }
    };
}

QCoro::Task<> PrintersWindow::SaveAndClose()
{
    if (!form_) {
        co_return;
    }
    QPointer<PrintersWindow> alive(this);
    const bool stored = (co_await form_->Save()).has_value();
    if (alive && stored) {
        closingAllowed_ = true;
        window_->close();
    }
}

QCoro::Task<> PrintersWindow::TestLabel()
{
    const Orvane::Print::PrinterDescription* selected = Selected();
    if (!form_ || !selected) {
        co_return;
    }
    QPointer<PrintersWindow> alive(this);
    QPointer<PrinterSettingsForm> form(form_);
    const Orvane::Print::PrinterDescription printer = *selected;
    const std::optional<Orvane::Print::ZiverPrinterProfile> profile = co_await form_->Save();
    if (!alive || !profile) {
        co_return;
    }
    std::string prefix = "printers.";
    const std::optional<std::string> answer
        = co_await PrinterForm::TestZiver(context_, window_, prefix, printer, *profile, dispatcher_, StatusLine());
    if (!alive) {
        co_return;
    }
    if (answer == "yes") {
        SetStatus(Oriented());
    } else if (answer == "flip" && form) {
        form->FlipDirection();
        if (co_await form->Save() && alive) {
            SetStatus(PrintAgain());
        }
    } else if (answer == "none") {
        ShowBanner(NothingCameOut());
    }
}

}
