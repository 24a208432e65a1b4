// Several labels open at once, one per tab: the editor and the canvas are handed from tab to tab,
// each tab keeping its selection and zoom while another is active; tabs added, duplicated, closed
// and settled one after another before quitting.
#include "mainwindow/TamselShell.h"

#include "appcore/notices/NewerZiverNoticeFile.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/services/ScopedFlag.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentCodec.h"
#include "editor/DocumentDuplicate.h"
#include "editor/DocumentSession.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabPointer.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ScopedFlag;

}

TamselShell::Workspace TamselShell::PrepareWorkspace(
    const std::optional<Json>& document, const std::optional<Paths::Selection>& file, bool pristine)
{
    auto session = std::make_shared<DocumentSession>(author_.Shaper());
    if (file) {
        session->Load(*file);
    } else if (document) {
        // A document that is not its own saved state counts as unsaved from the start.
        session->New(*document, !pristine);
    }
    return std::make_shared<EditorWorkspace>(EditorWorkspace {Orvane::Core::GuidText::New(), std::move(session), {}, 1.0, std::nullopt});
}

QCoro::Task<bool> TamselShell::AddDocument(std::optional<Json> document, std::optional<std::string> path, bool pristine)
{
    std::optional<Paths::Selection> file;
    if (path) {
        file.emplace(*path, false);
    }
    Workspace tab = PrepareWorkspace(document, file, pristine);
    co_return co_await AddWorkspace(std::move(tab), file ? std::optional<std::string>(file->Path()) : std::nullopt);
}

QCoro::Task<bool> TamselShell::AddWorkspace(Workspace tab, std::optional<std::string> path)
{
    // What the reading of this tab's file left out, asked before anything else reads a file.
    const std::vector<std::string> stripped
        = path ? Orvane::Documents::DocumentCodec::LastRemovedFeatures() : std::vector<std::string>();
    const QPointer<TamselShell> alive(this);
    tabs_.push_back(tab);
    if (!co_await SwitchWorkspace(tab)) {
        if (alive) {
            std::erase(tabs_, tab);
            RefreshTabs();
        }
        tab->Session->Close();
        co_return false;
    }
    if (!alive) {
        co_return false;
    }
    if (path) {
        Remember(*path);
    }
    ShowEditor();
    if (!stripped.empty()) {
        const std::string id = tab->Session->DocumentID().value_or("");
        if (NewerZiverNoticeFile((std::filesystem::path(profileFolder_) / "newer-label-notices.json").string()).ShowFor(id)) {
            ExceptionFence::Guard(context_, this, Dialogs::Message(context_, this, NewerZiverNoticeText(stripped), std::nullopt, "Понятно"));
        }
    }
    // Once the workspace has its size and what was queued before has run.
    const std::weak_ptr<EditorWorkspace> weak = tab;
    styles_.Dispatcher().Post(UiPriority::Background, context_, this, [this, weak] {
        const Workspace added = weak.lock();
        if (added && added == active_ && isVisible()) {
            FitEditorDocument();
            canvas_->setFocus(Qt::OtherFocusReason);
        }
    });
    co_return true;
}

QCoro::Task<bool> TamselShell::SwitchWorkspace(Workspace tab)
{
    if (!tab || tab == active_) {
        co_return tab != nullptr;
    }
    if (!typing_->End(false)) {
        co_return false;
    }
    const QPointer<TamselShell> alive(this);
    if (!co_await ResolveInspectorDraft() || !alive || std::ranges::find(tabs_, tab) == tabs_.end()) {
        co_return false;
    }
    if (tab == active_) {
        co_return true;
    }
    canvas_->Cancel();
    tabPointer_->Cancel();
    layersPanel_->CancelDrag();
    author_.CancelGesture(false);
    const Workspace leaving = active_;
    if (leaving) {
        leaving->Selection = author_.Selection().Ids();
        leaving->Zoom = canvas_->Zoom();
    }
    active_ = tab;
    {
        // One refresh for the whole change, not one for each of its steps.
        const ScopedFlag held(holdRefresh_);
        author_.Activate(tab->Session, tab->Selection);
        std::optional<LabelRaster> arriving = std::exchange(tab->Pixels, std::nullopt);
        LabelRaster left = canvas_->SwapDocumentView(arriving ? std::move(*arriving) : canvas_->BlankRaster(), tab->Zoom);
        // Going back and forth between two tabs draws neither again; the pixels of tabs left
        // earlier are given back to the system.
        for (const Workspace& other : tabs_) {
            other->Pixels.reset();
        }
        if (leaving) {
            leaving->Pixels.emplace(std::move(left));
        }
    }
    fitHolds_ = false;
    Refresh();
    co_return true;
}

QCoro::Task<> TamselShell::CloseWorkspace(Workspace tab)
{
    const QPointer<TamselShell> alive(this);
    if (!co_await SwitchWorkspace(tab) || !alive) {
        co_return;
    }
    if (!co_await CanDiscard() || !alive || tab != active_) {
        co_return;
    }
    const auto found = std::ranges::find(tabs_, tab);
    if (found == tabs_.end()) {
        co_return;
    }
    const std::size_t index = static_cast<std::size_t>(found - tabs_.begin());
    tabs_.erase(found);
    active_ = nullptr;
    // The editor leaves the closed label before anything can read it again.
    LeaveNoDocument();
    tab->Session->Close();
    if (!tabs_.empty()) {
        co_await SwitchWorkspace(tabs_[std::min(index, tabs_.size() - 1)]);
        if (!alive) {
            co_return;
        }
    }
    recovery_->WriteShown();
}

void TamselShell::ReleaseTabs()
{
    for (const Workspace& tab : tabs_) {
        if (tab != active_) {
            tab->Session->Close();
        }
    }
    tabs_.clear();
    active_ = nullptr;
}

void TamselShell::LeaveNoDocument()
{
    {
        const ScopedFlag held(holdRefresh_);
        canvas_->Cancel();
        author_.Activate(std::make_shared<DocumentSession>(author_.Shaper()));
    }
    Refresh();
}

QCoro::Task<> TamselShell::DuplicateTab()
{
    inspector_->ApplyFields();
    const auto& document = author_.Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    co_await AddDocument(DocumentDuplicate(*document), std::nullopt, false);
}

Json TamselShell::WorkspaceSnapshot(const Workspace& tab)
{
    if (tab && std::ranges::find(tabs_, tab) != tabs_.end() && tab->Session->CurrentShared()) {
        return tab == active_ ? PrepareSaveDraft() : *tab->Session->CurrentShared();
    }
    throw InvalidDataError("Исходная вкладка закрыта; выберите шаблон заново");
}

QCoro::Task<bool> TamselShell::ResolveAllDocuments()
{
    // The active tab first, then the others in their order.
    std::vector<Workspace> order = tabs_;
    if (const auto found = std::ranges::find(order, active_); found != order.end()) {
        std::rotate(order.begin(), found, found + 1);
    }
    const QPointer<TamselShell> alive(this);
    for (const Workspace& tab : order) {
        if (!alive) {
            co_return false;
        }
        if (std::ranges::find(tabs_, tab) == tabs_.end()) {
            continue;
        }
        if (!co_await SwitchWorkspace(tab) || !alive || !co_await CanDiscard()) {
            co_return false;
        }
    }
    co_return true;
}

}
