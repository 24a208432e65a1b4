// The export's save dialog: the program's one file chooser (toolkit/dialogs/FileChoice).
#include "output/ExportDestination.h"

#include "toolkit/dialogs/files/FileChoice.h"

#include <QUrl>

#include <filesystem>
#include <vector>

namespace Tamsel {

// Passes on at most one candidate, the parent folder of the document's path: /home/a/label.x gives
// /home/a. A document not yet saved gives an empty list, and the fallback is left to FileChoice.
std::optional<std::string> ExportDestination::StartFolder(const std::optional<std::string>& documentPath)
{
    std::vector<std::string> folders;
    if (documentPath) {
        folders.push_back(std::filesystem::path(*documentPath).parent_path().string());
    }
    return FileChoice::StartFolder(folders);
}

QCoro::Task<std::optional<Paths::Selection>> ExportDestination::Choose(UiContext& context, QWidget* owner,
    std::string suggestedName, std::string extension, std::optional<std::string> documentPath)
{
    // documentPath is a by-value parameter, so it lives in the coroutine's frame; context is only
    // a reference and must outlive the open dialog.
    FileQuestion question {.Id = "export-destination",
        .Title = "Экспорт этикетки",
        .FilterName = {},
        .Patterns = {},
        .Folder = StartFolder(documentPath),
        .Name = std::move(suggestedName),
        .Suffix = std::move(extension)};
    co_return co_await ChooseFile(context, owner, std::move(question));
}

QCoro::Task<std::optional<Paths::Selection>> ExportDestination::ChooseFile(UiContext& context, QWidget* owner, FileQuestion question)
{
    const std::optional<QUrl> chosen = co_await FileChoice::Save(context, owner, std::move(question));
    if (!chosen) {
        co_return std::nullopt;
    }
    // Reached only with an answer; a URL that is no local file fails in LocalPath before a
    // selection is built.
    co_return Paths::Selection(FileChoice::LocalPath(*chosen, false), true);
}

}
