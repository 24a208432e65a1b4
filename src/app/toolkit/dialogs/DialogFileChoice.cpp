// The system's file pickers awaited like the program's own dialogs.
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorosignal.h>

namespace Tamsel {

QCoro::Task<std::optional<QUrl>> Dialogs::ChosenFile(QPointer<QFileDialog> picker)
{
    picker->open();
    const int result = co_await qCoro(picker.data(), &QDialog::finished);
    if (!picker) {
        co_return std::nullopt;
    }
    picker->deleteLater();
    if (result != QDialog::Accepted || picker->selectedUrls().isEmpty()) {
        co_return std::nullopt;
    }
    co_return picker->selectedUrls().constFirst();
}

}
