// The document of the window's one tab: opened from a file or made new, saved back, closed, and
// settled before the window may close.
#include "mainwindow/TamselShell.h"

#include "appcore/recents/RecentDocuments.h"
#include "canvas/PaperCanvas.h"
#include "home/HomeWindow.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QFileDialog>
#include <QTimer>

#include <filesystem>

namespace Tamsel {
namespace {

// The size of a label made new until the new-label wizard chooses one.
constexpr double NewLabelWidthMM = 58;
constexpr double NewLabelHeightMM = 40;

// Not a coroutine itself: the answers' texts are made before the dialog's task starts.
QCoro::Task<std::string> AskToSave(UiContext& context, QWidget* owner, const std::string& name)
{
    return Dialogs::Choice(context, owner, "document-dirty", "Сохранить изменения", "Сохранить изменения в «" + name + "»?",
        {{"save", "Сохранить"}, {"discard", "Не сохранять"}, {"cancel", "Отмена"}});
}

std::string FileStem(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

}

void TamselShell::OpenPath(const std::string& path)
{
    if (!author_.Document()->Dirty()) {
        LoadPath(path);
        return;
    }
    // The changes of the open label are settled first, which asks the user.
    ExceptionFence::Guard(context_, this, Execute([this, path]() -> QCoro::Task<> {
        if (co_await CanDiscard()) {
            LoadPath(path);
        }
    }));
}

void TamselShell::LoadPath(const std::string& path)
{
    const Paths::Selection selection(path, false);
    author_.Document()->Load(selection);
    author_.Select(std::nullopt);
    canvas_->ChooseCreation(std::nullopt);
    author_.SetRotateTool(false);
    Remember(selection.Path());
    author_.Notify();
    ShowEditor();
    // Once the workspace has its size.
    QTimer::singleShot(0, this, [this] { FitEditorDocument(); });
}

void TamselShell::Remember(const std::string& path)
{
    if (home_) {
        home_->Remember(path);
    } else if (RecentDocuments::RememberClosed(profileFolder_, path)) {
        ShowStatusError(QStringLiteral("Список недавних документов повреждён."));
    }
}

QCoro::Task<> TamselShell::OpenDocument()
{
    if (!co_await CanDiscard()) {
        co_return;
    }
    const QString chosen = co_await context_.NativeDialog<QString>([this]() -> QCoro::Task<QString> {
        co_return QFileDialog::getOpenFileName(this, QStringLiteral("Открыть этикетку"), QString(),
            QStringLiteral("Этикетка .ov (*.ov)"));
    });
    if (chosen.isEmpty()) {
        co_return;
    }
    LoadPath(chosen.toStdString());
}

QCoro::Task<> TamselShell::NewDocument()
{
    if (!co_await CanDiscard()) {
        co_return;
    }
    auto document = Orvane::Editor::EditorEngine::Blank(NewLabelWidthMM, NewLabelHeightMM);
    document["title"] = UiLanguage::Text("Без названия");
    author_.Document()->New(document, true);
    author_.Select(std::nullopt);
    author_.Notify();
    ShowEditor();
    QTimer::singleShot(0, this, [this] { FitEditorDocument(); });
}

QCoro::Task<bool> TamselShell::SaveDocument(bool saveAs)
{
    if (saving_ || !author_.Document()->CurrentShared()) {
        co_return false;
    }
    saving_ = true;
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    bool saved = false;
    try {
        const auto& bound = author_.Document()->Target();
        std::string target = bound ? bound->Path() : std::string();
        if (saveAs || target.empty() || std::filesystem::path(target).extension() != ".ov") {
            const QString suggested = QString::fromStdString(bound ? std::filesystem::path(target).filename().string()
                                                                   : std::string("Этикетка.ov"));
            const QString chosen = co_await context_.NativeDialog<QString>([this, suggested]() -> QCoro::Task<QString> {
                co_return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить этикетку .ov"), suggested,
                    QStringLiteral("Этикетка .ov (*.ov)"));
            });
            target = chosen.toStdString();
        }
        if (alive.expired()) {
            co_return false;
        }
        if (!target.empty()) {
            if (std::filesystem::path(target).extension() != ".ov") {
                throw InvalidDataError("Сохраните этикетку с расширением .ov");
            }
            auto document = *author_.Document()->Current();
            if (document.value("title", std::string()) == UiLanguage::Text("Без названия")) {
                document["title"] = FileStem(target);
            }
            const Paths::Selection selection(target, true);
            const auto result = author_.Document()->Save(selection, document);
            saved = true;
            author_.Notify();
            if (result.Warning) {
                status_->SetText(QString::fromStdString(*result.Warning));
            }
            Remember(selection.Path());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired()) {
        co_return false;
    }
    saving_ = false;
    if (failure) {
        Error(failure);
    }
    co_return saved;
}

QCoro::Task<bool> TamselShell::CanDiscard()
{
    if (!author_.Document()->CurrentShared() || !author_.Document()->Dirty()) {
        co_return true;
    }
    const std::string name = DocumentTitle().toStdString();
    const std::string answer = co_await AskToSave(context_, this, name);
    if (answer == "save") {
        co_return co_await SaveDocument(false);
    }
    co_return answer == "discard";
}

QCoro::Task<> TamselShell::CloseDocument()
{
    if (!author_.Document()->CurrentShared() || !co_await CanDiscard()) {
        co_return;
    }
    author_.Document()->Close();
    author_.Select(std::nullopt);
    author_.Notify();
}

QCoro::Task<> TamselShell::RequestQuit()
{
    co_await StopPdfForQuit();
    if (busy_ || quitInProgress_) {
        co_return;
    }
    quitInProgress_ = true;
    const std::weak_ptr<const bool> alive = alive_;
    const bool settled = co_await CanDiscard();
    if (alive.expired()) {
        co_return;
    }
    quitInProgress_ = false;
    if (!settled) {
        co_return;
    }
    quitting_ = true;
    closeAllowed_ = true;
    close();
}

bool TamselShell::SaveWorkAfterFault()
{
    // No recovery snapshot is written yet: nothing of the open work is saved.
    return false;
}

}
