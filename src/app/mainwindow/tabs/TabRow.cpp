// Several labels open at once, one per tab: the editor and the canvas are handed from tab to tab,
// each tab keeping its selection and zoom while another is active; tabs added, duplicated, closed
// and settled one after another before quitting.
#include "mainwindow/tabs/TabRow.h"

#include "appcore/notices/NewerZiverNoticeFile.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/services/ScopedFlag.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentCodec.h"
#include "editor/DocumentDuplicate.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabPointer.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ScopedFlag;

}

TabRow::TabRow(ShellServices& services, InlineTyping& typing, Shell shell)
    : services_(services), typing_(typing), shell_(std::move(shell))
{
    BuildStrip();
}

TabRow::~TabRow() = default;

std::string TabRow::WorkspaceId() const
{
    // Reads like "none:4" without a tab, so it changes when either the active tab or the
    // document's load generation does.
    return (active_ ? active_->Id : std::string("none")) + ":" + std::to_string(services_.Author().Document()->LoadGeneration());
}

// Only makes the tab; Add or Append puts it in the row. A file takes precedence over a document,
// and with neither the session stays without one.
TabRow::Workspace TabRow::Prepare(const std::optional<Json>& document, const std::optional<Paths::Selection>& file, bool pristine)
{
    auto session = std::make_shared<DocumentSession>(services_.Author().Shaper());
    if (file) {
        session->Load(*file);
    } else if (document) {
        // A document that is not its own saved state counts as unsaved from the start.
        session->New(*document, !pristine);
    }
    return std::make_shared<EditorWorkspace>(EditorWorkspace {Orvane::Core::GuidText::New(), std::move(session), {}, 1.0, std::nullopt});
}

QCoro::Task<bool> TabRow::AddDocument(std::optional<Json> document, std::optional<std::string> path, bool pristine)
{
    std::optional<Paths::Selection> file;
    if (path) {
        file.emplace(*path, false);
    }
    Workspace tab = Prepare(document, file, pristine);
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::optional<std::string> bound = file ? std::optional<std::string>(file->Path()) : std::nullopt;
    // Nothing waits between Prepare's reading of the file and Add's question about what that
    // reading left out, so the answer belongs to this file.
    co_return co_await Add(std::move(tab), std::move(bound));
}

QCoro::Task<bool> TabRow::Add(Workspace tab, std::optional<std::string> path)
{
    // What the reading of this tab's file left out, asked before anything else reads a file.
    const std::vector<std::string> stripped
        = path ? Orvane::Documents::DocumentCodec::LastRemovedFeatures() : std::vector<std::string>();
    // Expires with the row. After each wait it is checked before a member is touched, since the
    // row may have gone meanwhile.
    const std::weak_ptr<const bool> alive = alive_;
    // Added before the switch, as Switch refuses a tab that is not in the list; a failed switch
    // takes it out again.
    tabs_.push_back(tab);
    if (!co_await Switch(tab)) {
        if (!alive.expired()) {
            std::erase(tabs_, tab);
            Refresh();
        }
        // The coroutine holds the tab itself, so its session is closed even when the row no longer
        // exists.
        tab->Session->Close();
        co_return false;
    }
    if (alive.expired()) {
        co_return false;
    }
    if (path) {
        shell_.Remember(*path);
    }
    services_.ShowEditor();
    UiContext& context = services_.Context();
    QWidget& window = services_.Window();
    if (!stripped.empty()) {
        const std::string id = tab->Session->DocumentID().value_or("");
        const std::filesystem::path notices = std::filesystem::path(services_.ProfileFolder()) / "newer-label-notices.json";
        if (NewerZiverNoticeFile(notices.string()).ShowFor(id)) {
            // Started but not awaited, so adding the tab finishes while the message is still open.
            ExceptionFence::Guard(
                context, &window, Dialogs::Message(context, &window, NewerZiverNoticeText(stripped), std::nullopt, "Понятно"));
        }
    }
    // Once the workspace has its size and what was queued before has run.
    const std::weak_ptr<EditorWorkspace> weak = tab;
    context.Styles().Dispatcher().Post(UiPriority::Background, context, &window, [this, weak] {
        const Workspace added = weak.lock();
        // This runs later, when another tab may be active; fitting then would change the zoom of
        // the wrong label.
        if (added && added == active_ && services_.Window().isVisible()) {
            shell_.FitLabel();
            services_.Canvas().setFocus(Qt::OtherFocusReason);
        }
    });
    co_return true;
}

void TabRow::Append(const std::vector<Workspace>& tabs)
{
    // Neither activates a tab nor refreshes the strip; that is left to the caller.
    tabs_.insert(tabs_.end(), tabs.begin(), tabs.end());
}

// Puts one tab in the exact place of another. No question is asked about unsaved changes in
// `held`, so the caller must have settled them.
QCoro::Task<bool> TabRow::Replace(Workspace held, Workspace by)
{
    const auto found = std::ranges::find(tabs_, held);
    if (found == tabs_.end()) {
        co_return false;
    }
    // Inserted in front of the old tab, which stays until the editor has left it: A, H, C becomes
    // A, B, H, C and then A, B, C. The insert invalidates `found`, so the old tab is later erased
    // by value.
    tabs_.insert(found, by);
    if (held == active_) {
        const std::weak_ptr<const bool> alive = alive_;
        if (!co_await Switch(by) || alive.expired()) {
            co_return false;
        }
    }
    std::erase(tabs_, held);
    held->Session->Close();
    Refresh();
    co_return true;
}

// Everything that can refuse or wait comes first; after the last check there is no further wait,
// so no other switch can cut into the handover. True means the tab is active, and false that this
// call handed nothing over.
QCoro::Task<bool> TabRow::Switch(Workspace tab)
{
    if (!tab || tab == active_) {
        co_return tab != nullptr;
    }
    if (!typing_.End(false)) {
        co_return false;
    }
    const std::weak_ptr<const bool> alive = alive_;
    // The tab is searched for again because it may have been closed during the wait.
    if (!co_await services_.ResolveInspectorDraft() || alive.expired() || std::ranges::find(tabs_, tab) == tabs_.end()) {
        co_return false;
    }
    // Another switch may have reached the same tab during the wait; handing over again would make
    // it its own predecessor.
    if (tab == active_) {
        co_return true;
    }
    StageEditor& author = services_.Author();
    PaperCanvas& canvas = services_.Canvas();
    // Unfinished gestures belong to the label being left, so they end before its selection and
    // zoom are stored.
    canvas.Cancel();
    pointer_->Cancel();
    shell_.CancelLayerDrag();
    author.CancelGesture(false);
    const Workspace leaving = active_;
    // Null when no tab was active, as after Close; nothing is stored then, and the pixels swapped
    // out below are dropped.
    if (leaving) {
        leaving->Selection = author.Selection().Ids();
        leaving->Zoom = canvas.Zoom();
    }
    active_ = tab;
    {
        // One refresh for the whole change, not one for each of its steps.
        const ScopedFlag held(handingOver_);
        author.Activate(tab->Session, tab->Selection);
        // The exchange empties the field as well, so no moved-from raster stays behind in the tab.
        std::optional<LabelRaster> arriving = std::exchange(tab->Pixels, std::nullopt);
        LabelRaster left = canvas.SwapDocumentView(arriving ? std::move(*arriving) : canvas.BlankRaster(), tab->Zoom);
        // Going back and forth between two tabs draws neither again; the pixels of tabs left
        // earlier are given back to the system.
        for (const Workspace& other : tabs_) {
            // Must come before the leaving tab stores its own. Going from A to B to C, A's pixels
            // are kept at first, then cleared when B's are stored.
            other->Pixels.reset();
        }
        if (leaving) {
            leaving->Pixels.emplace(std::move(left));
        }
    }
    shell_.DropFit();
    services_.Refresh();
    co_return true;
}

// The switch comes first because CanDiscard asks about the label in the editor, not about a tab it
// is given.
QCoro::Task<> TabRow::Close(Workspace tab)
{
    const std::weak_ptr<const bool> alive = alive_;
    if (!co_await Switch(tab) || alive.expired()) {
        co_return;
    }
    // Named first: g++ 12 resumes an awaited call of a function object into a destroyed frame.
    QCoro::Task<bool> asking = shell_.CanDiscard();
    // The answer holds only for the tab it was asked about, so closing stops if another became
    // active meanwhile.
    if (!co_await std::move(asking) || alive.expired() || tab != active_) {
        co_return;
    }
    const auto found = std::ranges::find(tabs_, tab);
    if (found == tabs_.end()) {
        co_return;
    }
    const std::size_t index = static_cast<std::size_t>(found - tabs_.begin());
    tabs_.erase(found);
    // Cleared so that the switch below does not store the empty editor's selection and zoom in the
    // closed tab.
    active_ = nullptr;
    // The editor leaves the closed label before anything can read it again.
    LeaveNoDocument();
    tab->Session->Close();
    if (!tabs_.empty()) {
        // The right-hand neighbour takes over, or the left one at the end: closing B in A, B, C
        // leads to C, and closing C gives min(2, 1) and leads to B.
        co_await Switch(tabs_[std::min(index, tabs_.size() - 1)]);
        if (alive.expired()) {
            co_return;
        }
    }
    shell_.WriteRecovery();
}

void TabRow::LeaveNoDocument()
{
    StageEditor& author = services_.Author();
    {
        const ScopedFlag held(handingOver_);
        services_.Canvas().Cancel();
        // An empty session rather than none, as WorkspaceId and Duplicate reach through the
        // editor's document without a null check.
        author.Activate(std::make_shared<DocumentSession>(author.Shaper()));
    }
    services_.Refresh();
}

// Asks nothing about unsaved work; ResolveAll is the step that does. The active tab's session is
// not closed here, as the editor was given it too.
void TabRow::Release()
{
    for (const Workspace& tab : tabs_) {
        if (tab != active_) {
            tab->Session->Close();
        }
    }
    tabs_.clear();
    active_ = nullptr;
}

QCoro::Task<> TabRow::Duplicate()
{
    // Applied first so that values still being typed into the fields are part of the copy.
    shell_.ApplyFields();
    const auto& document = services_.Author().Document()->CurrentShared();
    if (!document) {
        co_return;
    }
    Json duplicate = DocumentDuplicate(*document);
    // Both ids are read while the copy is still here; the next line moves it away.
    shell_.CopySources(document->value("id", std::string()), duplicate.value("id", std::string()));
    co_await AddDocument(std::move(duplicate), std::nullopt, false);
}

Json TabRow::Snapshot(const Workspace& tab)
{
    if (tab && std::ranges::find(tabs_, tab) != tabs_.end() && tab->Session->CurrentShared()) {
        // The active label goes through SaveDraft, while other tabs give their session's document
        // as it stands. A null, closed or empty tab ends in the exception below.
        return tab == active_ ? shell_.SaveDraft() : *tab->Session->CurrentShared();
    }
    throw InvalidDataError("Исходная вкладка закрыта; выберите шаблон заново");
}

QCoro::Task<bool> TabRow::ResolveAll()
{
    // The active tab first, then the others in their order.
    std::vector<Workspace> order = tabs_;
    if (const auto found = std::ranges::find(order, active_); found != order.end()) {
        // With C active, A, B, C, D becomes C, A, B, D. The order is a copy, so tabs closing
        // during the questions do not disturb the loop.
        std::rotate(order.begin(), found, found + 1);
    }
    const std::weak_ptr<const bool> alive = alive_;
    for (const Workspace& tab : order) {
        if (alive.expired()) {
            co_return false;
        }
        if (std::ranges::find(tabs_, tab) == tabs_.end()) {
            continue;
        }
        if (!co_await Switch(tab) || alive.expired()) {
            co_return false;
        }
        QCoro::Task<bool> asking = shell_.CanDiscard();
        // The first refusal ends the round, leaving that tab active and the remaining ones
        // unasked.
        if (!co_await std::move(asking)) {
            co_return false;
        }
    }
    co_return true;
}

// Finds the tab that already has the file open, or null. Tabs without a file never match, and
// paths are compared by SameDocumentPath rather than as plain text.
TabRow::Workspace TabRow::Holding(const Paths::Selection& file) const
{
    const auto found = std::ranges::find_if(tabs_, [&file](const Workspace& tab) {
        const auto& target = tab->Session->Target();
        return target && Paths::SameDocumentPath(target->Path(), file.Path());
    });
    return found != tabs_.end() ? *found : nullptr;
}

TabRow::Workspace TabRow::Of(const std::string& id) const
{
    const auto found = std::ranges::find(tabs_, id, &EditorWorkspace::Id);
    return found != tabs_.end() ? *found : nullptr;
}

}
