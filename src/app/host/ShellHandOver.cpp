// The main window as the window the hand-over opens documents in and brings forward.
#include "host/ShellHandOver.h"

#include "mainwindow/documents/LabelDocuments.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/dialogs/Dialogs.h"

namespace Tamsel {

void ShellHandOver::OpenPath(const std::string& path)
{
    window_.Documents().OpenPath(path);
}

void ShellHandOver::Raise()
{
    window_.raise();
    window_.activateWindow();
}

void ShellHandOver::RestoreAndRaise()
{
    if (window_.isMinimized()) {
        window_.showNormal();
    }
    Raise();
}

void ShellHandOver::ShowFailure(const std::string& text, const std::exception_ptr& failure)
{
    const std::string details = failure ? Dialogs::ErrorDetails(failure) : std::string();
    // Titled as an error, not after the window it opens over.
    ExceptionFence::Guard(window_.Context(), &window_,
        Dialogs::Failure(window_.Context(), &window_, text, details, std::string("Ошибка")));
}

}
