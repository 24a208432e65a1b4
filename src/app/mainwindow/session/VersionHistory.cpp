// A label's earlier saved versions from the window: each save kept as a version, and a version
// picked, confirmed and put back into the open tab as undoable edits.
#include "mainwindow/session/VersionHistory.h"

#include "core/services/TamselError.h"
#include "documents/editing/DocumentHistory.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/session/HistoryVersions.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <memory>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

constexpr const char* HistoryLabelChanged = "Этикетка изменилась. Повторите действие";

std::unique_ptr<DocumentHistory> OpenHistory(const std::string& profileFolder, const std::string& documentId)
{
    return std::make_unique<DocumentHistory>(profileFolder, documentId, DocumentHistory::MaxVersions);
}

// The target's keys replaced by deep copies of the source's, in its order; the object is kept.
void ReplaceDocumentKeys(Json& target, const Json& source)
{
    target = Json::object();
    for (const auto& [key, value] : source.items()) {
        target[key] = value;
    }
}

}

VersionHistory::VersionHistory(ShellServices& services, Parts parts)
    : services_(services)
    , parts_(parts)
{
}

void VersionHistory::KeepVersion(const std::optional<Json>& document)
{
    const std::shared_ptr<EditorWorkspace> active = parts_.Tabs.Active();
    if (!active || !active->Session->CurrentShared()) {
        return;
    }
    const DocumentSession& session = *active->Session;
    auto version = std::make_shared<const Json>(document ? *document : *session.CurrentShared());
    const std::string documentId = session.DocumentID().value_or("");
    const std::unique_ptr<DocumentHistory> history = OpenHistory(services_.ProfileFolder(), documentId);
    const auto known = knownVersions_.find(documentId);
    if (!HistoryVersions::SameAsNewest(*history, *version, known != knownVersions_.end() ? &known->second : nullptr)) {
        const auto& bound = session.Target();
        history->Append(*version, active->Id, bound ? std::optional<std::string>(bound->Path()) : std::nullopt);
    }
    // Unchanged, the session's own document is what its file holds.
    const bool fileHoldsIt = !document && !session.Dirty() && session.Target();
    knownVersions_[documentId]
        = {HistoryVersions::NewestSha256(*history), std::move(version), fileHoldsIt ? session.BoundHash() : std::nullopt};
    if (const std::optional<std::string>& warning = history->MaintenanceWarning()) {
        services_.ShowStatus(QString::fromStdString(*warning));
    }
}

bool VersionHistory::FileVersionKept(const DocumentSession& session) const
{
    const auto known = knownVersions_.find(session.DocumentID().value_or(""));
    return known != knownVersions_.end() && known->second.FileHash && known->second.FileHash == session.BoundHash();
}

void VersionHistory::RememberFileVersion(const std::shared_ptr<DocumentSession>& session, const std::string& path)
{
    const std::shared_ptr<EditorWorkspace> active = parts_.Tabs.Active();
    if (!active || active->Session != session) {
        return;
    }
    std::optional<Json> onDisk;
    try {
        onDisk = HistoryVersions::ReadLabelFile(path, true);
    } catch (const std::exception&) {
        // Not a label that reads: nothing of this label to keep.
        return;
    }
    if (onDisk && onDisk->value("id", std::string()) == session->DocumentID()) {
        KeepVersion(onDisk);
    }
}

QCoro::Task<> VersionHistory::Restore()
{
    const std::shared_ptr<EditorWorkspace> tab = parts_.Tabs.Active();
    if (!tab) {
        co_return;
    }
    const std::shared_ptr<DocumentSession> session = tab->Session;
    const std::string documentId = session->DocumentID().value_or("");
    const std::unique_ptr<DocumentHistory> history = OpenHistory(services_.ProfileFolder(), documentId);
    if (const std::optional<std::string>& failure = history->Store().LoadError()) {
        throw InvalidDataError("История сохранена без изменений: " + *failure);
    }
    std::vector<ChoiceOption> choices = HistoryVersions::Choices(*history);
    const std::string context = parts_.Documents.SaveContext();
    const auto unchanged = [&] {
        if (parts_.Tabs.Active() != tab || parts_.Documents.SaveContext() != context) {
            throw InvalidDataError(HistoryLabelChanged);
        }
    };

    const std::weak_ptr<const bool> alive = alive_;
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::string pickerId = "history";
    std::string title = "История версий";
    ChoiceEmptyOverride empty {true, "Нет версий", "Версии появляются после сохранения."};
    const std::optional<std::string> picked
        = co_await ChoicePicker::PickValue(services_.Context(), &services_.Window(), std::move(pickerId), std::move(title), std::move(choices), std::move(empty));
    if (alive.expired() || !picked) {
        co_return;
    }
    unchanged();
    const Json version = HistoryVersions::Read(*history, *picked);
    if (version.value("id", std::string()) != documentId) {
        throw InvalidDataError("Снимок относится к другому документу");
    }
    // Built once to prove that it can be drawn, and dropped.
    session->BuildLabelScene(std::make_shared<const Json>(version));

    std::string dialogId = "restore-history";
    std::string question = "Вернуть выбранную версию?\nНынешняя версия сохранится в истории.";
    std::string confirm = "Вернуть";
    std::optional<std::string> dialogTitle = "История версий";
    const bool confirmed = co_await Dialogs::Confirm(
        services_.Context(), &services_.Window(), std::move(dialogId), std::move(question), std::move(confirm), false, std::move(dialogTitle));
    if (alive.expired() || !confirmed) {
        co_return;
    }
    unchanged();

    const Json present = parts_.Documents.SaveDraft();
    KeepVersion(present);
    // The pending input becomes part of the label first, so that one undo returns to it; with none
    // pending this edit changes nothing and makes no undo step.
    services_.Author().Edit([&present](Json& document) { ReplaceDocumentKeys(document, present); });
    parts_.Typing.End(true);
    parts_.Inspector.FillProperties();
    services_.Author().Edit([&version](Json& document) { ReplaceDocumentKeys(document, version); });
    parts_.Inspector.FillProperties();
}

}
