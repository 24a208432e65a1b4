// The system's file pickers awaited like the program's own dialogs.
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorosignal.h>

namespace Tamsel {

// Opens a picker, suspends until it finishes and turns the result into URLs; the single choice is
// the first of that list. A cancel and a picker already gone on resuming both give an empty
// answer.
QCoro::Task<std::vector<QUrl>> Dialogs::ChosenFiles(QPointer<QFileDialog> picker)
{
    picker->open();
    const int result = co_await qCoro(picker.data(), &QDialog::finished);
    if (!picker) {
        co_return {};
    }
    picker->deleteLater();
    if (result != QDialog::Accepted) {
        co_return {};
    }
    // Still readable, since deleteLater waits for the event loop.
    const QList<QUrl> urls = picker->selectedUrls();
    co_return std::vector<QUrl>(urls.begin(), urls.end());
}

QCoro::Task<std::optional<QUrl>> Dialogs::ChosenFile(QPointer<QFileDialog> picker)
{
    const std::vector<QUrl> chosen = co_await ChosenFiles(std::move(picker));
    if (chosen.empty()) {
        co_return std::nullopt;
    }
    co_return chosen.front();
}

}
