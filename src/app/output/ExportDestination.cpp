// The export's save dialog: Qt's file dialog, awaited as an operating-system dialog of the context.
#include "output/ExportDestination.h"

#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace Tamsel {
namespace {

bool ExportFolderExists(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

QPointer<QFileDialog> ExportSaveDialog(QWidget* owner, const std::optional<std::string>& folder, const std::string& name,
    const std::string& extension)
{
    auto* dialog = new QFileDialog(owner, QStringLiteral("Экспорт этикетки"));
    dialog->setObjectName("export-destination");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QString::fromStdString(extension));
    if (folder) {
        dialog->setDirectory(QString::fromStdString(*folder));
    }
    dialog->selectFile(QString::fromStdString(name));
    return dialog;
}

// Made outside the coroutine: g++ 12 mishandles lambdas that capture by value inside one.
std::function<QCoro::Task<std::optional<QUrl>>()> AskingExportFile(
    QWidget* owner, std::optional<std::string> folder, std::string name, std::string extension)
{
    return [owner, folder = std::move(folder), name = std::move(name), extension = std::move(extension)] {
        return Dialogs::ChosenFile(ExportSaveDialog(owner, folder, name, extension));
    };
}

}

std::optional<std::string> ExportDestination::StartFolder(const std::optional<std::string>& documentPath)
{
    if (documentPath) {
        const std::string folder = std::filesystem::path(*documentPath).parent_path().string();
        if (ExportFolderExists(folder)) {
            return folder;
        }
    }
    const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return ExportFolderExists(documents) ? std::optional(documents) : std::nullopt;
}

QCoro::Task<std::optional<Paths::Selection>> ExportDestination::Choose(UiContext& context, QWidget* owner,
    std::string suggestedName, std::string extension, std::optional<std::string> documentPath)
{
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::function<QCoro::Task<std::optional<QUrl>>()> ask
        = AskingExportFile(owner, StartFolder(documentPath), std::move(suggestedName), std::move(extension));
    const std::optional<QUrl> chosen = co_await context.NativeDialog<std::optional<QUrl>>(std::move(ask));
    if (!chosen) {
        co_return std::nullopt;
    }
    if (!chosen->isLocalFile()) {
        throw InvalidDataError("Выберите файл на устройстве.");
    }
    co_return Paths::Selection(chosen->toLocalFile().toStdString(), true);
}

}
