// The data panel's refresh (what runs every time, and the rows when their signature changed) and its
// command.
#include "datapanel/DataPanel.h"

#include "appcore/codes/store/StoreAnswer.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/output/FieldCounterStore.h"
#include "appearance/styles/InterfaceStyles.h"
#include "data/TableData.h"
#include "codes/ProgramCodeStore.h"
#include "datapanel/settings/FieldDialogs.h"
#include "datapanel/settings/FieldTexts.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "datapanel/problems/DataNotesSave.h"
#include "documents/paths/Paths.h"
#include "sources/GoogleSheetDialog.h"
#include "sources/LabelSources.h"
#include "sources/ProfileSourceLibrary.h"
#include "sources/TableViewWindow.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"

#include <algorithm>
#include <optional>

namespace Tamsel {

// Connects the panel's parts and drives their common refresh. The parts reach each other mostly
// through callbacks that capture this, and several of those name members constructed later, so
// none may run before construction ends. RefreshDataPanel reads the label, its source, table and
// row once into a Current, updates the status area, then uses signature_ to choose between leaving
// the rows, showing new field values, rebuilding the variables and rebuilding everything. Changed
// empties that signature and refreshes at once, so cached state has to be dropped before it is
// called.
DataPanel::DataPanel(ShellServices& services, LabelSources& sources, ProfileSourceLibrary& library, Shell shell)
    : services_(services)
    , sources_(sources)
    , library_(library.Library())
    , shell_(std::move(shell))
    , tables_(library_, sources, sources,
          LabelTables::Window {.ActiveLabel = [&services] { return services.Author().Document()->CurrentShared(); },
              .DisplayTitle = [](const Orvane::Core::Json& entry) { return entry.value("name", std::string()); }})
    , status_(services, tables_, [this] { RefreshDataPanel(); })
    , connect_(services, sources, library_,
          TableConnect::Panel {.ForgetTable = [this] { ForgetTable(); },
              .Changed = [this] { Changed(); },
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); }})
    , files_(services, sources, library_,
          TableFiles::Panel {.ForgetTable = [this] { ForgetTable(); },
              .Changed = [this] { Changed(); },
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
              .RecoveryOfferPending = shell_.RecoveryOfferPending})
    , blocks_(services.Context(),
          DataBlocks::Panel {.KeepOrder = [this](std::vector<std::string> order) {
              // The callback is optional: without it a drag still reorders the blocks, but the new
              // order is not passed on.
              if (shell_.KeepLeftOrder) {
                  shell_.KeepLeftOrder(std::move(order));
              }
          }})
    , cards_(library_, sources)
    , rows_(services.Context(), sources, files_,
          SourceRows::Panel {.Select = [this](const std::string& id) { SelectSource(id); },
              .ChooseSources = [this] { return ChooseZiverSources(); },
              .OpenMenu =
                  [this](QWidget& anchor, const std::string& kind, const std::string& id) {
                      // menu_ is declared after rows_ and does not exist yet when this lambda is
                      // made; it is reached through this only when a menu is asked for.
                      ExceptionFence::Guard(services_.Context(), &services_.Window(), menu_.Open(&anchor, kind, id));
                  }})
    , honest_(services, {.Sources = sources, .Tables = tables_, .Rows = rows_, .Notes = notes_, .Flyout = notesFlyout_},
          shell_.Codes,
          HonestSource::Panel {.Changed = [this] { Changed(); },
              .ClearSelectedSource = [this] { selectedSource_.reset(); },
              .Answered =
                  [this] {
                      // The cards are marked first because Changed() refreshes them before it
                      // returns; in the other order that run could still take them for current.
                      dataCards_.Changed();
                      Changed();
                  }})
    , placement_(services,
          FieldPlacement::Shell {.EndInline = [this] { return !shell_.EndInline || shell_.EndInline(); },
              .ApplyFields = shell_.ApplyFields,
              .ReadTable =
                  [this]() -> std::optional<TableData> {
                      // The handle stays in a local because the raw pointer taken from it is used
                      // by both calls below. With no label open that pointer is null.
                      const LabelTables::DocumentPtr document = services_.Author().Document()->CurrentShared();
                      const std::optional<Orvane::Core::Json> item = tables_.ChosenSource(document.get(), tables_.Library());
                      return item ? tables_.ReadTable(*item, document.get()) : std::nullopt;
                  },
              .MatrixKind = [this](const std::string& gtin) { return honest_.MatrixKind(gtin); },
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
              .DropVariable =
                  [this](const std::string& id, const std::optional<std::string>& target, LabelPoint point) {
                      // This closes a cycle: fieldRows_ calls placement_, placement_ calls
                      // variables_, and variables_ is built from fieldRows_.Drag(). Going through
                      // this puts off the lookup until something is dropped.
                      variables_.DropVariable(id, target, point);
                  },
              .Rebuild = [this] { Changed(); }})
    , fieldRows_(services,
          FieldRows::Shell {.SelectionChanged = [this] { FieldChosen(); },
              .SourceTile = [&sources](const std::string& icon) { return sources.SourceTile(icon, 22, 13); },
              .InlineDropIndex = shell_.InlineDropIndex,
              .SetInlineInsertion = shell_.SetInlineInsertion,
              .InsertInline = shell_.InsertInline,
              .DropField =
                  [this](const std::string& payload, const std::string& value, const std::optional<std::string>& target,
                      LabelPoint point) { placement_.DropField(payload, value, target, point); },
              .VariableClicked = [this](const std::string& id) { variables_.Clicked(id); },
              .OpenMenu =
                  [this](QWidget& row, const FieldListEntry& entry) {
                      // The columns are read when the menu opens, not when the row was built, so
                      // they belong to the table chosen at that moment.
                      ExceptionFence::Guard(services_.Context(), &services_.Window(),
                          binding_.FieldMenu(&row, entry.key, !entry.value, ShownColumns(), entry.uses));
                  }})
    , variables_(services, blocks_, fieldRows_.Drag(),
          VariableBlock::Panel {.Changed = [this] { Changed(); },
              .Refresh = [this] { RefreshDataPanel(); },
              .ClearSelectedField =
                  [this] {
                      // The selection is held twice, here and in the row list, so both copies have
                      // to be cleared together.
                      selectedField_.reset();
                      fieldRows_.SetSelectedKey(std::nullopt);
                  },
              .EditField = shell_.EditField,
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
              .EndInline = [this] { return !shell_.EndInline || shell_.EndInline(); },
              .ApplyFields = shell_.ApplyFields,
              .CounterBackAllowed = shell_.CounterBackAllowed})
    , binding_(services, tables_, sources, cards_, honest_.Cards(),
          Binding::Shell {.TypingOn = shell_.TypingOn,
              .HoldTyping = shell_.HoldTyping,
              .InsertPicked = shell_.InsertPicked,
              .FocusTyping = shell_.FocusTyping,
              .EndTyping = [this] { return !shell_.EndInline || shell_.EndInline(); },
              .ApplyFields = shell_.ApplyFields,
              .RemoveTokenFromObject = shell_.RemoveTokenFromObject,
              .DropField =
                  [this](const std::string& payload, const std::string& value, const std::optional<std::string>& target) {
                      // A drop coming from the binding part carries no position on the label, so a
                      // default LabelPoint fills that argument.
                      placement_.DropField(payload, value, target, LabelPoint {});
                  },
              .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
              .Rebuild =
                  [this] {
                      // As with the honest_ answer above, the cards are marked before the refresh
                      // that looks at them.
                      dataCards_.Changed();
                      Changed();
                  },
              .OpenTableView = [this](Orvane::Core::Json entry) { return OpenTableView(std::move(entry)); }})
    , dataCards_(services, tables_, sources, cards_, binding_, honest_.Cards(),
          DataCards::Panel {.RefreshDataPanel = [this] { RefreshDataPanel(); },
              .SampleNow = shell_.FieldSampleNow,
              .FieldSummary =
                  [this](const Orvane::Core::Json& field) {
                      // FieldSampleNow is called without a test for an empty function, unlike
                      // EndInline or KeepLeftOrder, so the shell has to supply it.
                      return FieldTexts::FieldSummary(field, shell_.FieldSampleNow(),
                          {.CounterShown = FieldCounterStore::ShownInProfile,
                              .HonestSummary =
                                  [this](const Orvane::Core::Json& honest) {
                                      return FieldDialogs::HonestSummary(honest, honest_.Answer()->Products());
                                  }});
                  }})
    , notesFlyout_(services.Context(),
          DataNotesFlyout::Panel {.LabelOpen = [this] { return services_.Author().Document()->CurrentShared() != nullptr; },
              .ShowRow = [this](std::int32_t row) { ShowNoteRow(row); },
              .Save =
                  [this](std::string title, std::vector<PanelTexts::DataNoteGroup> groups) {
                      return DataNotesSave::SaveDataNotes(services_.Context(), &services_.Window(), std::move(title), std::move(groups));
                  }})
    , watcher_(sources, services.Context(), services.Context().Styles().Dispatcher(),
          ShellWatcher::Panel {.Refresh = [this](std::string tableId) { return files_.RefreshTableFile(std::move(tableId), false); },
              .Missing = [this](const std::string& tableId) { return files_.TableFileMissing(tableId); },
              .Changed =
                  [this] {
                      // The row scene is forgotten before the refresh that builds it again.
                      // signature_ is left alone, so a changed file leads to new rows only if the
                      // content signature comes out different.
                      ForgetState();
                      RefreshDataPanel();
                  }})
    , shops_(ShopSources::Shell {.Context = &services.Context(),
          .Owner = &services.Window(),
          .Sources = &sources,
          .Library = &library,
          .Panel = this,
          .UsedColumns =
              [this](const std::string& sourceId) {
                  const LabelTables::DocumentPtr document = services_.Author().Document()->CurrentShared();
                  // Columns are reported only for the label's chosen source: if that is "a" and
                  // the question is about "b", the answer is an empty list, even when "b" is in
                  // the library.
                  const std::optional<Orvane::Core::Json> item = tables_.ChosenSource(document.get(), tables_.Library());
                  return item && item->value("id", std::string()) == sourceId ? LabelTables::ColumnsUsed(document.get())
                                                                               : std::vector<std::string>();
              }})
    , menu_(SourceMenu::Shell {.Context = &services.Context(),
          .Owner = &services.Window(),
          .Sources = &sources,
          .CurrentDocument = [&services] { return services.Author().Document()->CurrentShared(); },
          .ChosenSource = [this](const Orvane::Core::Json& document) { return tables_.ChosenSource(&document, tables_.Library()); },
          .OpenTableView = [this](Orvane::Core::Json item) { return OpenTableView(std::move(item)); },
          .RefreshTableFile = [this](std::string id, bool choose) { return files_.RefreshTableFile(std::move(id), choose); },
          .TableFileMissing = [this](const std::string& id) { return files_.TableFileMissing(id); },
          .HonestRefreshable = shell_.HonestRefreshable,
          .RefreshHonestFiles = shell_.RefreshHonestFiles,
          .ShowHonestCodes = shell_.ShowHonestCodes,
          .Reprint = shell_.Reprint,
          .Forget = [this](const std::string& id) { watcher_.Forget(id); },
          .ForgetTable = [this] { ForgetTable(); },
          .Changed =
              [this] {
                  // Unlike the watcher's callback, this one goes through Changed(), so the rows
                  // are built again even if the content signature would have stayed the same.
                  ForgetState();
                  Changed();
              },
          .RemoveFromLibrary = [this](const std::vector<std::string>& ids) { library_.RemoveMany(ids); },
          .SourceName = [this](const Orvane::Core::Json& item) { return cards_.SourceName(item); },
          .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
          .Shops = &shops_})
    , chooser_(ZiverSourcesChooser::Shell {.Dialog = SourcesDialogShell(),
          .CurrentDocument = [&services] { return services.Author().Document()->CurrentShared(); },
          .ChosenSource = [this](const Orvane::Core::Json& document) { return tables_.ChosenSource(&document, tables_.Library()); },
          .ConnectTable = [this] { return connect_.ConnectTable(false); },
          .ConnectGoogle = [this] { return ConnectGoogle(); },
          .ShowHonestCodesAndWait = shell_.ShowHonestCodesAndWait,
          .ApplyDataPanelMode = [this] { ApplyDataPanelMode(); },
          .RefreshDataPanel = [this] { Changed(); }})
{
}

// Called from the constructor's initializer list while chooser_ is being made, so it may use
// directly only members declared before chooser_. A member added here has to keep to that order in
// the class.
SourcesDialog::Shell DataPanel::SourcesDialogShell()
{
    // The pointers are fixed now, while the callbacks look things up on each call. Codes is null
    // when the shell brought no code store, and the statuses are read from their file every time.
    return {.Context = &services_.Context(),
        .Owner = &services_.Window(),
        .Sources = &sources_,
        .Library = [this] { return tables_.Library(); },
        .Read = [this](const Orvane::Core::Json& item) { return library_.Read(item); },
        .SourceCard =
            [this](const Orvane::Core::Json& item) {
                SourceCardText card = cards_.SourceCard(item);
                return SourcesDialog::Card {std::move(card.Title), std::move(card.Lines)};
            },
        .Codes = shell_.Codes.Store != nullptr ? &shell_.Codes.Store->Files() : nullptr,
        // Each round's own: the chooser sets it for the first.
        .LabelFiles = {},
        .Statuses = [] { return IntegrationStatusStore(Paths::At(IntegrationStatusStore::MainFile)).Read(); },
        .RemoveSource = [this](std::string id, QWidget* owner) { return menu_.RemoveSource(std::move(id), owner); },
        .Shops = &shops_};
}

void DataPanel::RefreshDataPanel()
{
    // A refresh may arrive before the widgets are made or after the block list is destroyed; it
    // then does nothing, and signature_ keeps its value for the next one.
    if (!status_.Built() || !blockList_) {
        return;
    }
    watcher_.StartWatching();
    // Emptying the signature here makes the comparison below fail within this same run. Calling
    // Changed() instead would enter this method again from inside itself.
    if (honest_.FollowSelection()) {
        signature_.clear();
    }
    Current now;
    now.Document = services_.Author().Document()->CurrentShared();
    now.Entries = tables_.Library();
    now.Item = tables_.ChosenSource(now.Document.get(), now.Entries);
    // The table is missing both when no source is chosen and when the read gives nothing.
    // Everything below has to accept either case, and the row then falls back to 0.
    now.Table = now.Item ? tables_.ReadTable(*now.Item, now.Document.get()) : std::nullopt;
    now.Row = now.Document && now.Table ? tables_.CurrentRow(now.Document.get(), *now.Table) : 0;
    now.Codes = honest_.Read(now.Document.get());
    // The status calls come before the signature test because they must follow a row step too,
    // which leaves the signature unchanged. The pointers lead into the local now, so they are good
    // only while it lives.
    status_.RefreshDataStatus(now.Document, now.Table ? &*now.Table : nullptr, now.Row);
    status_.NoteShownCounters(now.Document);
    status_.RefreshRowScene(now.Document, now.Item ? &*now.Item : nullptr, now.Table ? &*now.Table : nullptr, now.Row);
    std::string signature = ContentSignature(now);
    if (signature == signature_) {
        // The row is not part of the signature, so stepping from row 2 to row 3 of an unchanged
        // table arrives here and only the field values are shown again. Without a table there are
        // no row values to update.
        if (now.Row != shownRow_ && now.Table) {
            // Another row of the same table: only the fields' values change.
            shownRow_ = now.Row;
            fieldRows_.Show(FieldEntries(now));
        }
    } else {
        // Stored before the building starts, so a refresh set off from within it finds an equal
        // signature and does not build the same content twice.
        signature_ = std::move(signature);
        std::string sources = SourcesSignature(now);
        // The short path does not touch the fields, so it is open only while the row is the one
        // they already show. Changed() does not rule it out: that empties signature_ but leaves
        // built_, and this test still decides how much is rebuilt.
        if (now.Row == shownRow_ && VariablesOnlyChanged(now, sources)) {
            RebuildVariables(now);
        } else {
            // Set here because a full rebuild shows the fields for this row. The variables path
            // needs no such line, as the row was just found equal.
            shownRow_ = now.Row;
            Rebuild(now);
        }
        // Both paths record what they built, so the next comparison starts from this state and not
        // from the last full rebuild. The sources signature is moved only now, after its last use.
        NoteBuilt(now, std::move(sources));
    }
    // Runs even when the rows were left alone: the cards keep a signature of their own and decide
    // for themselves whether to rebuild.
    dataCards_.RefreshDataCards();
}

// Reads the label and table anew instead of using a refresh's Current, since it is called from a
// menu between refreshes. Without a readable table it falls back to TableData::Names().
std::vector<std::string> DataPanel::ShownColumns()
{
    const LabelTables::DocumentPtr document = services_.Author().Document()->CurrentShared();
    const std::optional<Orvane::Core::Json> item = tables_.ChosenSource(document.get(), tables_.Library());
    const std::optional<TableData> table = item ? tables_.ReadTable(*item, document.get()) : std::nullopt;
    std::vector<std::string> columns;
    for (const std::string& column : table ? table->Columns() : TableData::Names()) {
        // Keeps the first of equal names and the original order: A, B, A becomes A, B. The
        // comparison is exact, so names that differ only in case both stay.
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
            columns.push_back(column);
        }
    }
    return columns;
}

void DataPanel::FieldRemoved(const std::string& message)
{
    dataCards_.Changed();
    Changed();
    // The message goes last because Changed() also runs RefreshDataStatus on the same status_
    // object, which could otherwise replace the text.
    ShowDataMessage(message);
}

void DataPanel::ShowNoteRow(std::int32_t row)
{
    const LabelTables::DocumentPtr document = services_.Author().Document()->CurrentShared();
    if (!document) {
        return;
    }
    // The row is stored under the label's id, so each label keeps its own current row.
    tables_.SetCurrentRow(document->value("id", std::string()), row);
    // A plain refresh is enough: it sees that the row differs from shownRow_ and updates the
    // values without rebuilding the lists, which Changed() would set off.
    RefreshDataPanel();
}

// If the panel is not built yet, the refresh returns early and the signature stays empty, so the
// first refresh that gets through takes the building branch.
void DataPanel::Changed()
{
    signature_.clear();
    RefreshDataPanel();
}

QCoro::Task<> DataPanel::Run(std::string id, QPointer<QWidget>)
{
    if (id != "data") {
        co_return;
    }
    // Passes true where the chooser and ConnectGoogle pass false. The id that comes back is
    // dropped, since a command has no result to hand on.
    QCoro::Task<std::optional<std::string>> connecting = connect_.ConnectTable(true);
    co_await std::move(connecting);
}

QCoro::Task<std::optional<std::string>> DataPanel::ConnectGoogle()
{
    QCoro::Task<std::optional<std::string>> connecting = GoogleSheetDialog::ConnectGoogle({.Context = services_.Context(),
        .Owner = services_.Window(),
        .ProfileFolder = services_.ProfileFolder(),
        .Downloading = GoogleSheetDialog::ProgramDownload(),
        .Connecting = [this](std::string path, std::string link, std::string name) {
            // Runs while the dialog's task is still being awaited and uses connect_ through this,
            // so the panel has to outlive the dialog. The strings are taken by value and moved on.
            return connect_.ConnectTable(false, std::move(path), std::move(link), std::move(name));
        }});
    co_return co_await std::move(connecting);
}

// The item is taken by value because the coroutine is suspended while the table view is open, and
// a reference to the caller's entry might not last that long. The callbacks capture this, so the
// panel must outlive the view as well.
QCoro::Task<> DataPanel::OpenTableView(Orvane::Core::Json item)
{
    QCoro::Task<> viewing = TableViewWindow::OpenTableView({.Context = services_.Context(),
                                                                .Owner = services_.Window(),
                                                                .Sources = sources_,
                                                                .Read = [this](const Orvane::Core::Json& entry) { return library_.Read(entry); },
                                                                .SourceName = [this](const Orvane::Core::Json& entry) { return cards_.SourceName(entry); },
                                                                .ShowDataMessage = [this](const std::string& text) { ShowDataMessage(text); },
                                                                .RefreshDataPanel = [this] { RefreshDataPanel(); }},
        std::move(item));
    co_await std::move(viewing);
}

// Adds only the dispatcher; the check for a pending crash-recovery offer was given to files_ in
// the constructor.
void DataPanel::AskLibraryRecovery()
{
    files_.AskLibraryRecovery(services_.Context().Styles().Dispatcher());
}

}
