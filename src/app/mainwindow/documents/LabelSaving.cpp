// The active label saved back with its preview picture, checked after each wait to be the label
// it prepared, the question after another program changed its file; and the save question before
// a label is dropped.
#include "mainwindow/documents/LabelDocuments.h"

#include "appcore/fileexport/ExportFileName.h"
#include "appcore/scenes/FilePicture.h"
#include "commands/CommandFailures.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/publication/DocumentTarget.h"
#include "documents/publication/FileChangedElsewhere.h"
#include "documents/publication/PublicationException.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PendingInspectorInput.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/files/FileChoice.h"
#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/fields/UField.h"

#include <QDateTime>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

constexpr const char* LabelChangedWhileSaving = "Этикетка изменилась. Повторите сохранение";
constexpr const char* LabelExtensionRequired = "Сохраните этикетку с расширением .ov";
constexpr const char* SavedButRecordsFailed = "Этикетка сохранена, но не удалось обновить данные о документе. Если ошибка "
                                              "повторится, сохраните отчёт для поддержки.";

// Not a coroutine itself: the answers' texts are made before the dialog's task starts.
QCoro::Task<std::string> AskToSave(UiContext& context, QWidget* owner, const std::string& name)
{
    return Dialogs::Choice(context, owner, "document-dirty", "Сохранить изменения", "Сохранить изменения в «" + name + "»?",
        {{"save", "Сохранить"}, {"discard", "Не сохранять"}, {"cancel", "Отмена"}});
}

// `byAnotherTab`: another tab of this window wrote what the file holds, which is no other computer.
QCoro::Task<std::string> AskAfterChangeElsewhere(
    UiContext& context, QWidget* owner, const FileChangedElsewhere& changed, bool byAnotherTab)
{
    const auto written = std::chrono::duration_cast<std::chrono::milliseconds>(changed.LastWriteTime().time_since_epoch());
    const std::string time
        = QDateTime::fromMSecsSinceEpoch(written.count()).toLocalTime().toString(QStringLiteral("HH:mm")).toStdString();
    const std::string name = std::filesystem::path(changed.Path()).filename().string();
    const std::string where = byAnotherTab ? "Файл изменён в другой вкладке" : "Файл изменён на другом компьютере";
    return Dialogs::Choice(context, owner, "file-changed", "Сохранение",
        where + "\nФайл «" + name + "» сохранён в " + time + " после того, как вы его открыли.",
        {{"copy", "Сохранить как копию"}, {"overwrite", "Перезаписать"}, {"cancel", "Отмена"}});
}

std::string DocumentFileStem(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

// Labels are written only as ".ov", in any letter case.
bool HasLabelExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return extension == ".ov";
}

// The cause the publication attaches when the file on disk is another program's.
std::optional<FileChangedElsewhere> ChangedElsewhereCause(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const InvalidDataError& refused) {
        try {
            std::rethrow_if_nested(refused);
        } catch (const FileChangedElsewhere& changed) {
            return changed;
        } catch (...) {
        }
    } catch (...) {
    }
    return std::nullopt;
}

// A rename was tried and whether the new file is in place is not known.
bool PublicationUncertain(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const PublicationException& publication) {
        return publication.State() == PublicationState::Uncertain;
    } catch (...) {
    }
    return false;
}

}

Json LabelDocuments::SaveDraft(std::unique_ptr<Scene>* scene)
{
    const auto& session = services_.Author().Document();
    std::optional<Json> copy = session->Current();
    if (!copy) {
        throw TamselError("NO_DOCUMENT", "");
    }
    if (const InlineTextEditor* typed = typing_.Editor()) {
        if (typed->Composing()) {
            throw TamselError("TEXT_COMPOSITION", "");
        }
        if (!typing_.TypesIn(*session)) {
            throw TamselError("STALE_TEXT", "");
        }
        typing_.ApplyDraft(*copy);
    }
    if (inspector_.Pending()) {
        shell_.WriteTypedValues(*copy);
    }
    session->CheckChangedBarcodes(*copy);
    auto shared = std::make_shared<const Json>(std::move(*copy));
    std::unique_ptr<Scene> built = session->BuildLabelScene(shared);
    if (scene) {
        *scene = std::move(built);
    }
    return *shared;
}

std::string LabelDocuments::SaveContext() const
{
    // Every field the inspector filled, with the text it shows now, typed or not.
    Json texts = Json::object();
    for (const auto& [rowKey, filled] : inspector_.Filled()) {
        if (const UField* field = inspector_.Field(rowKey)) {
            texts["editor.inspector." + rowKey] = field->text().toStdString();
        }
    }
    // The last two name the text typed on the label and what it holds now.
    const StageEditor& author = services_.Author();
    return author.Context() + "|" + author.Document()->StateDigest() + "|" + texts.dump() + "|"
        + typing_.ElementId().value_or("") + "|" + (typing_.Editor() ? typing_.Editor()->Text().toStdString() : std::string());
}

QCoro::Task<bool> LabelDocuments::Save(bool saveAs, bool reported, std::optional<std::string> suggested, bool overwrite)
{
    if (saving_) {
        co_return false;
    }
    saving_ = true;
    StageEditor& author = services_.Author();
    UiContext& context = services_.Context();
    QWidget* window = &services_.Window();
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    std::optional<std::string> written;
    // Keeping the file's version before it is overwritten failed: the save goes on and says so after.
    std::exception_ptr versionFailure;
    bool cancelled = false;
    // The new id whose sources a save under a new name copied, until the save is known to stand.
    std::optional<std::string> copiedSources;
    try {
        const std::shared_ptr<DocumentSession> session = author.Document();
        std::unique_ptr<Scene> scene;
        Json document = SaveDraft(&scene);
        const std::string saved = SaveContext();
        const auto stillTheSame = [&] {
            if (author.Document() != session || SaveContext() != saved) {
                throw InvalidDataError(LabelChangedWhileSaving);
            }
        };

        const auto& bound = session->Target();
        std::string target = bound ? bound->Path() : std::string();
        const bool dialog = saveAs || target.empty() || !HasLabelExtension(target);
        std::optional<DocumentTarget> captured;
        if (dialog) {
            std::vector<std::string> folders = RecentFolders();
            if (bound) {
                folders.insert(folders.begin(), std::filesystem::path(target).parent_path().string());
            }
            // A file of an older form is offered under its name with ".ov", the only form written; a
            // label without a file under its title.
            std::string name = suggested ? *suggested : bound ? DocumentFileStem(target) + ".ov" : ExportFileName::Stem(document) + ".ov";
            FileQuestion question {.Id = "editor.save-file",
                .Title = "Сохранить этикетку .ov",
                .FilterName = "Этикетка .ov",
                .Patterns = {"*.ov"},
                .Folder = FileChoice::StartFolder(folders),
                .Name = std::move(name),
                .Suffix = "ov"};
            const std::optional<QUrl> chosen = co_await FileChoice::Save(context, window, std::move(question));
            if (alive.expired()) {
                co_return false;
            }
            cancelled = !chosen;
            if (chosen) {
                target = LocalFilePath(*chosen);
                captured = DocumentTarget::Capture(Paths::Selection(target, true));
            }
        }
        if (!cancelled) {
            stillTheSame();
            if (!HasLabelExtension(target)) {
                throw InvalidDataError(LabelExtensionRequired);
            }
            if (document.value("title", std::string()) == UiLanguage::Text("Без названия")) {
                document["title"] = DocumentFileStem(target);
            }
            // Drawn away from the UI thread from the scene the preparation built; the worker shares it
            // so that it outlives this call should the window go first.
            const std::shared_ptr<const Scene> drawn = std::move(scene);
            auto drawing = OnWorker([drawn] { return FilePicture::Base64(*drawn); });
            document["previewPNGBase64"] = co_await drawing;
            if (alive.expired()) {
                co_return false;
            }
            stillTheSame();
            // A file the window kept itself is read back only when another program's version is overwritten.
            if (bound && Paths::SameDocumentPath(bound->Path(), target) && (overwrite || !shell_.FileVersionKept(*session))) {
                try {
                    shell_.RememberFileVersion(session, target);
                } catch (...) {
                    versionFailure = std::current_exception();
                }
            }
            if (overwrite && !dialog) {
                session->AcceptFileOnDisk();
            }
            const Paths::Selection selection(target, true);
            // Under a new name the label gets a new id: its sources go with it while the file is
            // published, and come back out when the disk shows the new file did not land.
            const std::string oldId = session->DocumentID().value_or("");
            const auto copySources = [&](const std::string& newId) {
                shell_.CopySources(oldId, newId, selection.Path());
                copiedSources = newId;
            };
            const auto notLanded = [&](const std::string& newId) {
                if (copiedSources == newId) {
                    shell_.DiscardCopiedSources(newId);
                    copiedSources.reset();
                }
            };
            const PublicationResult result = session->Save(selection, document, captured, copySources, notLanded);
            written = selection.Path();
            copiedSources.reset();
            // The typed text and values are in the saved document now.
            typing_.End(true);
            shell_.FillInspector();
            author.Notify();
            if (result.Warning) {
                services_.ShowStatus(QString::fromStdString(*result.Warning));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed save takes the copied sources back, unless the new file may be in place after all.
    if (copiedSources && !PublicationUncertain(failure)) {
        try {
            shell_.DiscardCopiedSources(*copiedSources);
        } catch (...) {
            // The save's own failure is the one shown; a record left over harms nothing.
        }
    }
    if (alive.expired()) {
        co_return false;
    }
    saving_ = false;
    if (written) {
        // Each record is tried; the first failure is the one shown.
        std::exception_ptr recordsFailure = versionFailure;
        const auto record = [&recordsFailure](const std::function<void()>& step) {
            try {
                step();
            } catch (...) {
                recordsFailure = recordsFailure ? recordsFailure : std::current_exception();
            }
        };
        record([this] { shell_.SaveHistory(); });
        record([this, &written] {
            if (const std::optional<std::string> id = services_.Author().Document()->DocumentID()) {
                shell_.RememberSourcePath(*id, *written);
            }
        });
        record([this, &written] { Remember(*written); });
        if (recordsFailure) {
            try {
                std::rethrow_exception(recordsFailure);
            } catch (...) {
                try {
                    std::throw_with_nested(InvalidDataError(SavedButRecordsFailed));
                } catch (...) {
                    services_.Error(std::current_exception());
                }
            }
        }
        shell_.WriteRecovery();
        co_return true;
    }
    if (!failure) {
        co_return false;
    }
    if (!saveAs && !overwrite) {
        if (const std::optional<FileChangedElsewhere> changed = ChangedElsewhereCause(failure)) {
            const bool byAnotherTab = HeldByAnotherTab(*author.Document(), changed->Path());
            const std::string answer = co_await AskAfterChangeElsewhere(context, window, *changed, byAnotherTab);
            if (alive.expired()) {
                co_return false;
            }
            if (answer == "copy") {
                std::optional<std::string> copyName = DocumentFileStem(changed->Path()) + " (копия).ov";
                co_return co_await Save(true, reported, std::move(copyName), false);
            }
            if (answer == "overwrite") {
                co_return co_await Save(false, reported, std::nullopt, true);
            }
            co_return false;
        }
    }
    services_.Error(failure);
    if (reported) {
        throw CommandReportedException(failure);
    }
    co_return false;
}

bool LabelDocuments::HeldByAnotherTab(const DocumentSession& session, const std::string& path) const
{
    // The other tab's reading or saving is what the file holds now.
    const std::optional<std::string> onDisk = DocumentTarget::OptionalHash(path);
    return onDisk && std::ranges::any_of(tabs_.All(), [&](const TabRow::Workspace& tab) {
        const auto& target = tab->Session->Target();
        return tab->Session.get() != &session && target && Paths::SameDocumentPath(target->Path(), path)
            && tab->Session->BoundHash() == onDisk;
    });
}

QCoro::Task<bool> LabelDocuments::CanDiscard()
{
    if (typing_.Editor() && typing_.Editor()->Composing()) {
        co_return false;
    }
    const auto& document = services_.Author().Document();
    if (!document->CurrentShared() || (!document->Dirty() && !shell_.InspectorInput().Pending() && !typing_.Editor())) {
        co_return true;
    }
    const std::string name = tabs_.Active() ? tabs_.Name(*tabs_.Active()) : Title().toStdString();
    const std::string answer = co_await AskToSave(services_.Context(), &services_.Window(), name);
    if (answer == "save") {
        co_return co_await Save(false);
    }
    if (answer != "discard") {
        co_return false;
    }
    typing_.End(true);
    shell_.InspectorInput().Discard();
    co_return true;
}

QCoro::Task<> LabelDocuments::Close()
{
    if (const TabRow::Workspace active = tabs_.Active()) {
        co_await tabs_.Close(active);
        co_return;
    }
    StageEditor& author = services_.Author();
    if (!author.Document()->CurrentShared() || !co_await CanDiscard()) {
        co_return;
    }
    author.Document()->Close();
    author.Select(std::nullopt);
    author.Notify();
}

QString LabelDocuments::Title() const
{
    const auto& document = services_.Author().Document()->CurrentShared();
    if (!document) {
        return {};
    }
    return QString::fromStdString(document->value("title", std::string()));
}

}
