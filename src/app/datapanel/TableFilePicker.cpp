// The table file picker, over the main window, through the program's one file chooser.
#include "datapanel/TableFilePicker.h"

#include "core/services/TamselError.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QUrl>

#include <vector>

namespace Tamsel {

// Asks for one table file and turns the answer into a local path. Backing out is a quiet nullopt
// while an item that is not local throws, so callers can tell the two apart.
QCoro::Task<std::optional<std::string>> PickTableFile(ShellServices& services, QString title)
{
    FileQuestion question {.Id = "data-table-file", .Title = title.toStdString(), .FilterName = "CSV / XLSX",
        .Patterns = {"*.csv", "*.xlsx", "*.xls", "*.ods"}, .Folder = std::nullopt, .Name = {}, .Suffix = {}};
    QCoro::Task<std::vector<QUrl>> asking = FileChoice::Open(services.Context(), &services.Window(), std::move(question), false);
    const std::vector<QUrl> chosen = co_await std::move(asking);
    if (chosen.empty()) {
        co_return std::nullopt;
    }
    // QUrl::toLocalFile gives an empty string for such an item, so it is refused before the
    // conversion.
    if (!chosen.front().isLocalFile()) {
        throw InvalidDataError("Выберите файл на этом компьютере.");
    }
    co_return chosen.front().toLocalFile().toStdString();
}

}
