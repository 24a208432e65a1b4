// The desktop's chooser where its portal answers, else Qt's own dialog; the folder a chooser
// starts in.
#include "toolkit/dialogs/files/FileChoice.h"

#include "core/services/TamselError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/files/OwnFileDialog.h"
#include "toolkit/dialogs/files/PortalFileChooser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <system_error>

namespace Tamsel {
namespace {

// Decides whether a question goes to the desktop portal or to Qt's dialog, and settles the folder
// a chooser starts in. Save and Open pack their question into a callable and hand it to the
// context's NativeDialog; that callable starts Ask, which tries the portal first and Qt's dialog
// second. An empty list means nothing was chosen all along this path, and Save turns it into no
// value. StartFolder relies on the folder test here, where an empty path or a file system error
// counts as no folder instead of throwing.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// Made outside the coroutines: g++ 12 mishandles lambdas that capture by value inside one.
std::function<QCoro::Task<std::vector<QUrl>>()> AskingForFiles(QWidget* owner, FileQuestion question, bool save, bool several)
{
    // The owner is held weakly, so a window destroyed before the call arrives at Ask as null. Ask
    // takes its arguments by value, so its task does not lean on this closure's captures.
    return [owner = QPointer<QWidget>(owner), question = std::move(question), save, several] {
        return FileChoice::Ask(PortalFileChooser(), owner, question, save, several);
    };
}

}

QCoro::Task<std::vector<QUrl>> FileChoice::Ask(PortalFileChooser portal, QPointer<QWidget> owner, FileQuestion question, bool save, bool several)
{
    const bool usesPortal = co_await FileChoice::UsesPortal(portal);
    // The owner can be destroyed during the wait above, so it is tested again before it is used.
    if (!owner) {
        co_return std::vector<QUrl>();
    }
    if (usesPortal) {
        std::optional<std::vector<QUrl>> answered = co_await portal.Ask(owner, question, save, several);
        // An empty list is still an answer: a cancelled portal chooser ends here and does not
        // bring up Qt's dialog as well.
        if (answered || !owner) {
            co_return answered.value_or(std::vector<QUrl>());
        }
    }
    // No portal, or one that gave no answer.
    QPointer<QFileDialog> dialog = OwnFileDialog::Make(owner, question, save, several);
    co_return co_await Dialogs::ChosenFiles(std::move(dialog));
}

QCoro::Task<std::optional<QUrl>> FileChoice::Save(UiContext& context, QWidget* owner, FileQuestion question)
{
    std::function<QCoro::Task<std::vector<QUrl>>()> ask = AskingForFiles(owner, std::move(question), true, false);
    const std::vector<QUrl> chosen = co_await context.NativeDialog<std::vector<QUrl>>(std::move(ask));
    if (chosen.empty()) {
        co_return std::nullopt;
    }
    co_return chosen.front();
}

QCoro::Task<std::vector<QUrl>> FileChoice::Open(UiContext& context, QWidget* owner, FileQuestion question, bool several)
{
    std::function<QCoro::Task<std::vector<QUrl>>()> ask = AskingForFiles(owner, std::move(question), false, several);
    co_return co_await context.NativeDialog<std::vector<QUrl>>(std::move(ask));
}

std::string FileChoice::LocalPath(const QUrl& chosen, bool folder)
{
    // An empty URL fails here too; `folder` only selects the message and does not check what the
    // path is.
    if (!chosen.isLocalFile()) {
        throw InvalidDataError(folder ? "Выберите папку на устройстве." : "Выберите файл на устройстве.");
    }
    return chosen.toLocalFile().toStdString();
}

std::optional<std::string> FileChoice::StartFolder(const std::vector<std::string>& preferred)
{
    for (const std::string& folder : preferred) {
        if (IsFolder(folder)) {
            return folder;
        }
    }
    const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return IsFolder(documents) ? std::optional(documents) : std::nullopt;
}

QCoro::Task<bool> FileChoice::UsesPortal(PortalFileChooser& portal)
{
    // Tested first, so that no D-Bus call is made when native dialogs are switched off.
    if (QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)) {
        co_return false;
    }
    co_return co_await portal.Available();
}

}
