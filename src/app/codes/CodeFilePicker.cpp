// The code file chooser, through the program's one file chooser.
#include "codes/CodeFilePicker.h"

#include "core/services/TamselError.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QUrl>

#include <vector>

namespace Tamsel {

QCoro::Task<std::optional<std::string>> PickCodeFileOver(UiContext& context, QWidget* owner, std::string title)
{
    // The chooser offers one filter; its "all files" entry stands for the second.
    FileQuestion question {.Id = "honest-code-file", .Title = std::move(title), .FilterName = "Коды: текст, CSV или PDF",
        .Patterns = {"*.txt", "*.csv", "*.tsv", "*.pdf"}, .Folder = std::nullopt, .Name = {}, .Suffix = {}};
    QCoro::Task<std::vector<QUrl>> asking = FileChoice::Open(context, owner, std::move(question), false);
    const std::vector<QUrl> chosen = co_await std::move(asking);
    if (chosen.empty()) {
        co_return std::nullopt;
    }
    if (!chosen.front().isLocalFile()) {
        throw TamselError("LOCAL_FILE_REQUIRED", "");
    }
    co_return chosen.front().toLocalFile().toStdString();
}

}
