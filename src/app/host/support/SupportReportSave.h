// Saving a support report to a file the user picks in the system's save dialog.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

class SupportReportSave {
public:
    SupportReportSave() = delete;

    // Asks for a file over the owner, titled "Отчёт для поддержки", suggesting
    // "Ziver Quorin — отчёт для поддержки <today>.txt", and writes the text there (none: the current
    // report), then confirms with the "support-report.saved" choice. Cancelling ends quietly. A
    // choice without a local path fails with "Выберите файл на устройстве."; refused paths and
    // write errors pass to the caller, with nothing written. UI thread only.
    static QCoro::Task<> SaveWithDialog(UiContext& context, QWidget* owner, std::optional<std::string> text);
};

}
