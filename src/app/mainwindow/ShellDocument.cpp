// The document of the window's one tab: opened from a file or made new, saved back with its preview
// picture, closed, and settled before the window may close.
#include "mainwindow/TamselShell.h"

#include "appcore/recents/RecentDocuments.h"
#include "appcore/scenes/FilePicture.h"
#include "canvas/PaperCanvas.h"
#include "commands/CommandFailures.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/publication/DocumentTarget.h"
#include "documents/publication/FileChangedElsewhere.h"
#include "editor/DocumentSession.h"
#include "home/HomeWindow.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/session/VersionHistory.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "platform/IoError.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/fields/UField.h"

#include <QDateTime>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// The size of a label made new until the new-label wizard chooses one.
constexpr double NewLabelWidthMM = 58;
constexpr double NewLabelHeightMM = 40;

constexpr const char* LabelChangedWhileSaving = "Этикетка изменилась. Повторите сохранение";
constexpr const char* LabelExtensionRequired = "Сохраните этикетку с расширением .ov";
constexpr const char* SavedButRecordsFailed = "Этикетка сохранена, но не удалось обновить данные о документе. Если ошибка "
                                              "повторится, сохраните отчёт для поддержки.";
constexpr const char* MissingGlyphReason = "в тексте этикетки есть служебный знак, который нельзя напечатать. Файл "
                                           "повреждён или создан другой программой.";

// Not a coroutine itself: the answers' texts are made before the dialog's task starts.
QCoro::Task<std::string> AskToSave(UiContext& context, QWidget* owner, const std::string& name)
{
    // The result is the key of the chosen answer, which CanDiscard compares; the keys here and
    // there must stay the same.
    return Dialogs::Choice(context, owner, "document-dirty", "Сохранить изменения", "Сохранить изменения в «" + name + "»?",
        {{"save", "Сохранить"}, {"discard", "Не сохранять"}, {"cancel", "Отмена"}});
}

// SaveDocument acts on the keys "copy" and "overwrite" and treats another answer as a cancelled
// save. The time is shown in the local zone, without the date.
QCoro::Task<std::string> AskAfterChangeElsewhere(UiContext& context, QWidget* owner, const FileChangedElsewhere& changed)
{
    const auto written = std::chrono::duration_cast<std::chrono::milliseconds>(changed.LastWriteTime().time_since_epoch());
    const std::string time
        = QDateTime::fromMSecsSinceEpoch(written.count()).toLocalTime().toString(QStringLiteral("HH:mm")).toStdString();
    const std::string name = std::filesystem::path(changed.Path()).filename().string();
    return Dialogs::Choice(context, owner, "file-changed", "Сохранение",
        "Файл изменён на другом компьютере\nФайл «" + name + "» сохранён в " + time + " после того, как вы его открыли.",
        {{"copy", "Сохранить как копию"}, {"overwrite", "Перезаписать"}, {"cancel", "Отмена"}});
}

// Drops the folder and the last extension: "labels/box.v2.ov" gives "box.v2".
std::string DocumentFileStem(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

// Labels are written only as ".ov", in any letter case.
bool HasLabelExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The letter is taken as unsigned char because std::tolower is undefined for negative values,
    // which bytes of non-Latin names can be where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char letter) { return static_cast<char>(std::tolower(letter)); });
    return extension == ".ov";
}

// The cause the publication attaches when the file on disk is another program's.
std::optional<FileChangedElsewhere> ChangedElsewhereCause(const std::exception_ptr& failure)
{
    // Looks one level deep: an InvalidDataError whose direct cause is FileChangedElsewhere. A
    // failure of another kind, or one without such a cause, gives an empty result instead of an
    // exception. The failure must not be null, as std::rethrow_exception requires. The cause is
    // returned as a copy because the caught reference does not outlive its handler.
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

// Called inside a handler: the failure being handled becomes the cause.
[[noreturn]] void ThrowOpenFailure(const std::string& fileName, const std::string& reason)
{
    std::throw_with_nested(InvalidDataError("Не удалось открыть «" + fileName + "»: " + reason));
}

// Runs the step of opening; the failures of reading a file come out as one message naming the file.
template <typename Step> void WithOpenFailure(const std::string& path, const Step& step)
{
    const std::string fileName = std::filesystem::path(path).filename().string();
    // The kinds listed here are wrapped with the file's name and keep the first failure as their
    // cause; another kind passes through unchanged. MISSING_GLYPH gets a reason worded for opening
    // a file instead of its usual text.
    try {
        step();
    } catch (const TamselError& coded) {
        ThrowOpenFailure(fileName, coded.Code() == "MISSING_GLYPH" ? MissingGlyphReason : R::Error(coded));
    } catch (const InvalidDataError&) {
        ThrowOpenFailure(fileName, R::Error(std::current_exception()));
    } catch (const Orvane::Platform::IoError& io) {
        ThrowOpenFailure(fileName, R::Error(io));
    } catch (const std::system_error& system) {
        ThrowOpenFailure(fileName, R::Error(system));
    } catch (const JsonParseError& json) {
        ThrowOpenFailure(fileName, R::Error(json));
    }
}

// The dialog belongs to the owner, so the returned pointer turns null if the owner destroys it.
// The filter offers three extensions for reading, while saving writes just ".ov".
QPointer<QFileDialog> OpenLabelDialog(QWidget* owner, bool several)
{
    auto* dialog = new QFileDialog(owner, QStringLiteral("Открыть этикетки"));
    dialog->setObjectName("editor.open-file");
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Этикетка .ov (*.ov *.qdzm *.orvane)"));
    return dialog;
}

// Asks before replacing a file, as the picker does by default.
QPointer<QFileDialog> SaveLabelDialog(QWidget* owner, const std::string& folder, const std::string& name)
{
    auto* dialog = new QFileDialog(owner, QStringLiteral("Сохранить этикетку .ov"));
    dialog->setObjectName("editor.save-file");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one: "box" becomes "box.ov".
    dialog->setDefaultSuffix(QStringLiteral("ov"));
    dialog->setNameFilter(QStringLiteral("Этикетка .ov (*.ov)"));
    // Without a folder the dialog starts wherever it does by itself, as for a label that has not
    // been saved yet.
    if (!folder.empty()) {
        dialog->setDirectory(QString::fromStdString(folder));
    }
    dialog->selectFile(QString::fromStdString(name));
    return dialog;
}

// The path as the user or a caller gave it, made absolute and checked for reading.
Paths::Selection ReadableSelection(const std::string& path)
{
    return Paths::Selection(std::filesystem::absolute(path).string(), false);
}

// A session without a target, such as a new label, matches no file.
bool SessionHolds(const EditableDocument& session, const Paths::Selection& selection)
{
    return session.Target() && Paths::SameDocumentPath(session.Target()->Path(), selection.Path());
}

std::string LocalFilePath(const QUrl& chosen)
{
    // QUrl::toLocalFile gives an empty string for an address that is not a local file, so such a
    // choice is refused before its path is used.
    if (!chosen.isLocalFile()) {
        throw TamselError("LOCAL_FILE_REQUIRED", "");
    }
    return chosen.toLocalFile().toStdString();
}

}

// Null when no tab holds the file. The selection should carry an absolute path, as
// ReadableSelection makes it, so that a relative name still finds the tab already showing that
// file.
TamselShell::Workspace TamselShell::TabHolding(const Paths::Selection& file) const
{
    const auto found = std::ranges::find_if(tabs_, [&file](const Workspace& tab) { return SessionHolds(*tab->Session, file); });
    return found != tabs_.end() ? *found : nullptr;
}

// Fills either Held or Read: a file already shown in a tab is not read a second time, and
// ShowOpened chooses its way by which of the two is set. Nothing on screen is switched here, so a
// failure to read leaves the current tab in place.
TamselShell::OpenedFile TamselShell::ReadForTab(const std::string& path)
{
    OpenedFile opened;
    WithOpenFailure(path, [&] {
        const Paths::Selection selection = ReadableSelection(path);
        opened.Path = selection.Path();
        opened.Held = TabHolding(selection);
        if (!opened.Held) {
            opened.Read = PrepareWorkspace(std::nullopt, selection, false);
        }
    });
    return opened;
}

// The opened file is taken by value so that it stays in the coroutine's frame while the switch is
// awaited. If switching to the holding tab is turned down, the path is not remembered and the
// editor is not brought up.
QCoro::Task<> TamselShell::ShowOpened(OpenedFile opened)
{
    if (opened.Read) {
        co_await AddWorkspace(std::move(opened.Read), std::move(opened.Path));
    } else if (co_await SwitchWorkspace(opened.Held)) {
        Remember(opened.Path);
        ShowEditor();
    }
}

void TamselShell::OpenPath(const std::string& path)
{
    // Read here, so that a failure reaches the caller; the switch, which may ask, runs on.
    OpenedFile opened = ReadForTab(path);
    ExceptionFence::Guard(context_, this, ShowOpened(std::move(opened)));
}

QCoro::Task<> TamselShell::OpenLabel(std::string path)
{
    // The file is read before the first suspension; a failure reaches whoever awaits this task,
    // and OpenDocument shows it.
    OpenedFile opened = ReadForTab(path);
    co_await ShowOpened(std::move(opened));
}

void TamselShell::Remember(const std::string& path)
{
    // The home window keeps the list while it exists; otherwise the list is updated in the profile
    // folder. A true result there is reported as a damaged list.
    if (home_) {
        home_->Remember(path);
    } else if (RecentDocuments::RememberClosed(profileFolder_, path)) {
        ShowStatusError(QStringLiteral("Список недавних документов повреждён."));
    }
}

QCoro::Task<> TamselShell::OpenDocument()
{
    // From the visible home window a single file can be picked; from the editor several can.
    const bool fromHome = home_ && home_->isVisible();
    QWidget* owner = fromHome ? static_cast<QWidget*>(home_.data()) : this;
    const std::weak_ptr<const bool> alive = alive_;
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::function<QCoro::Task<std::vector<QUrl>>()> ask
        = [owner, fromHome] { return Dialogs::ChosenFiles(OpenLabelDialog(owner, !fromHome)); };
    const std::vector<QUrl> chosen = co_await context_.NativeDialog<std::vector<QUrl>>(std::move(ask));
    for (const QUrl& file : chosen) {
        // The window may be destroyed while the dialog or an earlier file is awaited, so the
        // marker is tested before a member is used again.
        if (alive.expired()) {
            co_return;
        }
        // Caught per file, so that one unreadable label does not keep the rest of the choice from
        // opening.
        try {
            std::string path = LocalFilePath(file);
            co_await OpenLabel(std::move(path));
        } catch (...) {
            if (!alive.expired()) {
                Error(std::current_exception());
            }
        }
    }
}

QCoro::Task<> TamselShell::NewDocument()
{
    auto document = Orvane::Editor::EditorEngine::Blank(NewLabelWidthMM, NewLabelHeightMM);
    // This title is a placeholder: SaveDocument recognises it and puts the file's name in its
    // place.
    document["title"] = UiLanguage::Text("Без названия");
    // An empty label is its own saved state: closing it untouched asks nothing.
    co_await AddDocument(std::move(document), std::nullopt, true);
}

// Works on a copy, so a refusal along the way leaves the session's document as it was. The text
// being typed goes in first, then the inspector's pending values; the barcodes are checked and the
// scene is built from the result of both. The scene is built even when the caller does not ask for
// it, so a failure to build it stops the caller too.
Json TamselShell::PrepareSaveDraft(std::unique_ptr<Scene>* scene)
{
    const auto& session = author_.Document();
    std::optional<Json> copy = session->Current();
    if (!copy) {
        throw TamselError("NO_DOCUMENT", "");
    }
    if (const InlineTextEditor* typed = typing_->Editor()) {
        // Text still being composed with an input method is not final, so saving is refused until
        // the composition ends.
        if (typed->Composing()) {
            throw TamselError("TEXT_COMPOSITION", "");
        }
        // The open text editor may belong to another document than the one being saved; its text
        // must not be written into this one.
        if (!typing_->TypesIn(*session)) {
            throw TamselError("STALE_TEXT", "");
        }
        typing_->ApplyDraft(*copy);
    }
    if (inspector_->Draft().Pending()) {
        inspector_->Mutation()(*copy);
    }
    session->CheckChangedBarcodes(*copy);
    auto shared = std::make_shared<const Json>(std::move(*copy));
    std::unique_ptr<Scene> built = session->BuildLabelScene(shared);
    if (scene) {
        *scene = std::move(built);
    }
    return *shared;
}

// A fingerprint of what a save would write, compared before and after the save gives control back
// to the event loop. If a field changes from "10" to "12" while the file dialog is open, the two
// strings differ and the save stops.
std::string TamselShell::SaveContext() const
{
    // Every field the inspector filled, with the text it shows now, typed or not.
    Json texts = Json::object();
    for (const auto& [rowKey, filled] : inspector_->Draft().Filled()) {
        if (const UField* field = inspector_->Draft().Field(rowKey)) {
            texts["editor.inspector." + rowKey] = field->text().toStdString();
        }
    }
    // The last two name the text typed on the label and what it holds now.
    return author_.Context() + "|" + author_.Document()->StateDigest() + "|" + texts.dump() + "|"
        + typing_->ElementId().value_or("") + "|" + (typing_->Editor() ? typing_->Editor()->Text().toStdString() : std::string());
}

// Prepares a copy of the document, asks for a path if needed, draws the preview on a worker,
// publishes the file and then updates the records around it. True means the file was written. A
// cancelled dialog, a second call during a save or a window that went away gives false; a failure
// gives false after it was shown, or CommandReportedException when `reported` is set. With
// `overwrite` the user has agreed to replace another program's version.
QCoro::Task<bool> TamselShell::SaveDocument(bool saveAs, bool reported, std::optional<std::string> suggested, bool overwrite)
{
    if (saving_) {
        co_return false;
    }
    // Cleared below after success and failure alike, and before SaveDocument calls itself again;
    // otherwise the inner call would return false at once.
    saving_ = true;
    const std::weak_ptr<const bool> alive = alive_;
    std::exception_ptr failure;
    std::optional<std::string> written;
    // Keeping the file's version before it is overwritten failed: the save goes on and says so after.
    std::exception_ptr versionFailure;
    bool cancelled = false;
    try {
        // An own reference keeps this session alive across the waits even if the window moves on
        // to another document, which stillTheSame then detects.
        const std::shared_ptr<DocumentSession> session = author_.Document();
        std::unique_ptr<Scene> scene;
        Json document = PrepareSaveDraft(&scene);
        const std::string context = SaveContext();
        const auto stillTheSame = [&] {
            if (author_.Document() != session || SaveContext() != context) {
                throw InvalidDataError(LabelChangedWhileSaving);
            }
        };

        const auto& bound = session->Target();
        std::string target = bound ? bound->Path() : std::string();
        // A plain save still asks for a path when the label has none or its file has another
        // extension: "box.qdzm" is offered as "box.ov" in the same folder.
        const bool dialog = saveAs || target.empty() || !HasLabelExtension(target);
        std::optional<DocumentTarget> captured;
        if (dialog) {
            const std::string folder = bound ? std::filesystem::path(target).parent_path().string() : std::string();
            // A file of an older form is offered under its name with ".ov", the only form written.
            const std::string name = suggested ? *suggested
                : bound                        ? DocumentFileStem(target) + ".ov"
                                               : std::string("Этикетка.ov");
            // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
            std::function<QCoro::Task<std::optional<QUrl>>()> ask
                = [this, folder, name] { return Dialogs::ChosenFile(SaveLabelDialog(this, folder, name)); };
            const std::optional<QUrl> chosen = co_await context_.NativeDialog<std::optional<QUrl>>(std::move(ask));
            if (alive.expired()) {
                co_return false;
            }
            // Closing the dialog without a choice is not a failure: neither `written` nor
            // `failure` is set, and the call ends with false and no message.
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
            // A label that still has the placeholder title takes the file's name, so one saved as
            // "box.ov" is titled "box".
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
            // Checked again because the user could edit while the worker was drawing. Nothing is
            // awaited between here and Save, so the document written is the one that was compared.
            stillTheSame();
            // A file the window kept itself is read back only when another program's version is overwritten.
            if (bound && Paths::SameDocumentPath(bound->Path(), target) && (overwrite || !history_->FileVersionKept(*session))) {
                try {
                    history_->RememberFileVersion(session, target);
                } catch (...) {
                    versionFailure = std::current_exception();
                }
            }
            // Has to come before Save, which would otherwise meet the same changed file again.
            // When a dialog was shown the user may have picked another path, so the consent for
            // the old file is not applied.
            if (overwrite && !dialog) {
                session->AcceptFileOnDisk();
            }
            const Paths::Selection selection(target, true);
            const PublicationResult result = session->Save(selection, document, captured);
            // Set once Save has returned; from then on the call counts as saved, and trouble with
            // the records is reported separately.
            written = selection.Path();
            // The typed text and values are in the saved document now.
            typing_->End(true);
            inspector_->FillProperties();
            author_.Notify();
            if (result.Warning) {
                status_->SetText(QString::fromStdString(*result.Warning));
            }
        }
    } catch (...) {
        failure = std::current_exception();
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
        record([this] { history_->KeepVersion(); });
        record([this, &written] { Remember(*written); });
        if (recordsFailure) {
            // The failure is thrown again so that std::throw_with_nested runs inside a handler and
            // can attach it as the cause; the outer message tells the user that the label itself
            // was saved.
            try {
                std::rethrow_exception(recordsFailure);
            } catch (...) {
                try {
                    std::throw_with_nested(InvalidDataError(SavedButRecordsFailed));
                } catch (...) {
                    Error(std::current_exception());
                }
            }
        }
        recovery_->WriteShown();
        co_return true;
    }
    if (!failure) {
        co_return false;
    }
    // The question belongs to a plain save. A second collision after "overwrite" is shown as an
    // error, so the questions cannot go round in a loop.
    if (!saveAs && !overwrite) {
        if (const std::optional<FileChangedElsewhere> changed = ChangedElsewhereCause(failure)) {
            const std::string answer = co_await AskAfterChangeElsewhere(context_, this, *changed);
            if (alive.expired()) {
                co_return false;
            }
            if (answer == "copy") {
                // For "box.ov" the dialog offers "box (копия).ov"; saving as a copy still lets the
                // user change the name and folder.
                std::optional<std::string> copyName = DocumentFileStem(changed->Path()) + " (копия).ov";
                co_return co_await SaveDocument(true, reported, std::move(copyName), false);
            }
            if (answer == "overwrite") {
                co_return co_await SaveDocument(false, reported, std::nullopt, true);
            }
            co_return false;
        }
    }
    Error(failure);
    if (reported) {
        // The error line already shows the failure; this exception type tells the caller so, while
        // still ending the command as failed.
        throw CommandReportedException(failure);
    }
    co_return false;
}

// True means the shown document may be closed or replaced. An unfinished composition gives false
// without a question.
QCoro::Task<bool> TamselShell::CanDiscard()
{
    if (typing_->Editor() && typing_->Editor()->Composing()) {
        co_return false;
    }
    // Nothing would be lost when no document is open, or when it is unchanged with no pending
    // inspector value and no text editor open. An open text editor is enough to ask, even if its
    // text was not altered.
    if (!author_.Document()->CurrentShared()
        || (!author_.Document()->Dirty() && !inspector_->Input().Pending() && !typing_->Editor())) {
        co_return true;
    }
    const std::string name = active_ ? TabName(*active_) : DocumentTitle().toStdString();
    const std::string answer = co_await AskToSave(context_, this, name);
    if (answer == "save") {
        // The save's own result decides, so a failed or cancelled save keeps the document open.
        co_return co_await SaveDocument(false);
    }
    // Anything but an explicit "discard" keeps the document.
    if (answer != "discard") {
        co_return false;
    }
    // Ends the typing and drops the pending inspector values, so they cannot reach the document
    // after the user gave them up. The session's own changes remain until the caller closes or
    // replaces it.
    typing_->End(true);
    inspector_->Input().Discard();
    co_return true;
}

QCoro::Task<> TamselShell::CloseDocument()
{
    // A label in a tab is closed together with its tab; the rest handles a document shown without
    // one.
    if (active_) {
        co_await CloseWorkspace(active_);
        co_return;
    }
    // The order matters: with no document open the question is not asked.
    if (!author_.Document()->CurrentShared() || !co_await CanDiscard()) {
        co_return;
    }
    // The selection is cleared after closing and before Notify, so listeners do not find a
    // selection that names elements of the closed label.
    author_.Document()->Close();
    author_.Select(std::nullopt);
    author_.Notify();
}

}
