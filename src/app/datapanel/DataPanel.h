// The data panel of the main window, a part of its own: the block "Данные" of the left side bar
// with its sources and fields, the label tables every reader of a label's table goes through, the
// data status area with the row scene, connecting tables, their files and the damaged library's
// repair, and the "data" command.
#pragma once

#include "appcore/datapanel/DataNoteCache.h"
#include "appcore/datapanel/LabelTables.h"
#include "datapanel/DataBlocks.h"
#include "datapanel/DataStatus.h"
#include "datapanel/SourceCards.h"
#include "datapanel/SourceRows.h"
#include "datapanel/TableConnect.h"
#include "datapanel/TableFiles.h"
#include "datapanel/binding/Binding.h"
#include "datapanel/cards/DataCards.h"
#include "datapanel/fields/FieldPlacement.h"
#include "datapanel/fields/FieldRows.h"
#include "datapanel/honest/HonestSource.h"
#include "datapanel/variables/VariableBlock.h"
#include "datapanel/problems/DataNotesFlyout.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "sources/ShellWatcher.h"
#include "sources/SourceConnections.h"
#include "sources/SourceMenu.h"
#include "sources/ZiverSourcesChooser.h"
#include "sources/shops/ShopSources.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class DataLibrary;
class DockLayout;
class LabelSources;
class LoadedFilesCache;
class ProfileSourceLibrary;
class Section;
class ShellServices;
class SidebarLane;
class UScroll;

// UI thread only; the services, the sources and the library outlive it.
class DataPanel final : public DataPanelHooks, public CommandCarrier {
public:
    struct Shell {
        // The crash-recovery offer has not finished yet.
        std::function<bool()> RecoveryOfferPending;
        // The left side bar's lane once the window has made it, else none.
        std::function<SidebarLane*()> Lane;
        // The order of the left blocks, kept in the window's layout ("leftOrder").
        std::function<void(std::vector<std::string> order)> KeepLeftOrder;
        // The fields section's fold, kept in the window's layout.
        std::function<void(bool open)> KeepFieldsOpen;
        // Typing on the label: where a dragged field would go in the typed text, its mark, the
        // field's token put in there, and the typing ended with its text kept (false: it stays).
        decltype(FieldRows::Shell::InlineDropIndex) InlineDropIndex;
        decltype(FieldRows::Shell::SetInlineInsertion) SetInlineInsertion;
        decltype(FieldRows::Shell::InsertInline) InsertInline;
        std::function<bool()> EndInline;
        // Typed inspector values applied before a dropped field edits the label.
        std::function<void()> ApplyFields;
        // The settings of the label's field with this id.
        std::function<QCoro::Task<>(std::string fieldId)> EditField;
        // The question before a counter is set back below numbers it may have printed.
        decltype(VariableBlock::Panel::CounterBackAllowed) CounterBackAllowed;
        // Typing on the label as the bind menu meets it (Binding::Shell), and one field taken out of
        // one object.
        decltype(Binding::Shell::TypingOn) TypingOn;
        decltype(Binding::Shell::HoldTyping) HoldTyping;
        decltype(Binding::Shell::InsertPicked) InsertPicked;
        decltype(Binding::Shell::FocusTyping) FocusTyping;
        decltype(Binding::Shell::RemoveTokenFromObject) RemoveTokenFromObject;
        // The time the field samples show.
        std::function<Orvane::Core::DocumentFields::Time()> FieldSampleNow;
        // The marking-codes window, opened or awaited, the label's code files read again, and the label's code
        // files read again.
        std::function<void()> ShowHonestCodes;
        std::function<QCoro::Task<>()> ShowHonestCodesAndWait;
        std::function<bool(const Orvane::Core::Json& document)> HonestRefreshable;
        std::function<QCoro::Task<>()> RefreshHonestFiles;
        // The program's marking-code store and its window.
        HonestSource::Codes Codes {};
        // The reprint history window over the owner.
        std::function<QCoro::Task<>(QWidget* owner)> Reprint {};
    };

    DataPanel(ShellServices& services, LabelSources& sources, ProfileSourceLibrary& library, Shell shell);
    DataPanel(const DataPanel&) = delete;
    DataPanel& operator=(const DataPanel&) = delete;

    // The data status area for the status bar, made once.
    QWidget* BuildDataStatus() { return status_.Build(); }

    // The band "Данные" docked at the top of the host, and the panel scroll ("editor.left.scroll")
    // around the blocks: integrations, variables and the fields section the window hands over
    // (the layers). Made once; the window docks the scroll.
    UScroll* BuildDataPanel(DockLayout& host, Section& fieldsSection);
    // The lane's bar follows the panel scroll.
    void ApplyDataPanelMode();
    // The band's action: all three blocks open when all are folded, else all folded.
    void ToggleAllBlocks();
    // The blocks put in the order stored under "leftOrder"; anything else leaves them.
    void RestoreLeftBlocks(const Orvane::Core::Json& node) { blocks_.RestoreLeftBlocks(node); }

    // Everything hanging off the label's data brought up to date: the status line, the row scene
    // and, when what it shows changed (the content signature), the panel's rows. Runs after every
    // refresh of the window.
    void RefreshDataPanel() override;
    // The signature cleared, so the next refresh rebuilds.
    void Changed();

    // --- What the sources part resets (DataPanelHooks) ---
    void ShowDataMessage(const std::string& text) override { status_.ShowDataMessage(text); }
    void ForgetTable() override { tables_.ClearCache(); }
    void ForgetState() override { status_.ForgetRowScene(); }
    void ShowFirstRow(const std::string& documentId) override { tables_.SetCurrentRow(documentId, 0); }
    // The sources were chosen: the cards built again, whatever their signature says.
    void RefreshDataCards() override
    {
        dataCards_.Changed();
        dataCards_.RefreshDataCards();
    }
    // The inspector's card panels in the text and barcode sections' rows. Once.
    void BuildDataCards(QWidget& textRows, QWidget& barcodeRows) { dataCards_.BuildDataCards(textRows, barcodeRows); }
    // A field was taken off an object: both signatures cleared, the panel rebuilt, the message.
    void FieldRemoved(const std::string& message);

    // --- The "data" command (CommandCarrier) ---
    bool Carries(const std::string& id) const override { return id == "data"; }
    QCoro::Task<> Run(std::string id, QPointer<QWidget> window) override;

    // "Google Таблица": a sheet connected by its link as a new table (not the label's main one);
    // its id, or none when nothing was connected.
    QCoro::Task<std::optional<std::string>> ConnectGoogle();
    // The table view of a stored table, over the window; ends when it has closed.
    QCoro::Task<> OpenTableView(Orvane::Core::Json item);

    // The start-up offer to repair a damaged library, on the window's dispatcher.
    void AskLibraryRecovery();

    // The profile's data-set library the panel stores into and reads from.
    DataLibrary& Library() noexcept { return library_; }
    LabelTables& Tables() noexcept { return tables_; }
    DataBlocks& Blocks() noexcept { return blocks_; }
    SourceCards& Cards() noexcept { return cards_; }
    FieldRows& Fields() noexcept { return fieldRows_; }
    VariableBlock& Variables() noexcept { return variables_; }
    Binding& Bindings() noexcept { return binding_; }
    DataCards& CardPanels() noexcept { return dataCards_; }
    const std::string& Signature() const noexcept { return signature_; }
    // The library id of the source row last selected.
    const std::optional<std::string>& SelectedSource() const noexcept { return selectedSource_; }
    // The objects handed to the canvas to highlight at the last rebuild.
    const std::vector<std::string>& Highlighted() const noexcept { return highlighted_; }
    DataStatus& Status() noexcept { return status_; }
    TableConnect& Connect() noexcept { return connect_; }
    TableFiles& Files() noexcept { return files_; }
    ShellWatcher& Watcher() noexcept { return watcher_; }
    SourceMenu& Menu() noexcept { return menu_; }
    ZiverSourcesChooser& Chooser() noexcept { return chooser_; }
    ShopSources& Shops() noexcept { return shops_; }
    // The notes of the main source, kept while its table and the label's fields stay the same.
    PanelTexts::DataNoteCache& Notes() noexcept { return notes_; }
    DataNotesFlyout& NotesFlyout() noexcept { return notesFlyout_; }
    // The "Честный знак" row, its card in "Этикетка" and the label's free codes.
    HonestSource& Honest() noexcept { return honest_; }

private:
    // What the label and its sources are at one refresh, read once and passed on.
    struct Current {
        LabelTables::DocumentPtr Document;
        std::vector<Orvane::Core::Json> Entries;
        std::optional<Orvane::Core::Json> Item;
        std::optional<TableData> Table;
        std::int32_t Row = 0;
        HonestSource::LabelCodes Codes;
    };

    std::string ContentSignature(const Current& now);
    // The signature but for the label's own state.
    std::string SourcesSignature(const Current& now);
    void Rebuild(const Current& now);
    // True when the label's one step since the last build changed only variables that no object
    // shows, none of a column or a marking code, and nothing else the panel shows changed: the
    // variables block alone is built again.
    bool VariablesOnlyChanged(const Current& now, const std::string& sources) const;
    void RebuildVariables(const Current& now);
    // What the last build was made of.
    void NoteBuilt(const Current& now, std::string sources);
    void ClearLists();
    void AddToBlocks(QWidget* control);
    QWidget* SectionHeader(bool labelOpen);
    void ShowPlaceholder();
    // The label's extra tables in library order.
    std::vector<const Orvane::Core::Json*> Extras(const Current& now);
    void AddSourceRows(const Current& now);
    // The main source's note badge, or null without notes.
    QWidget* SourceBadge(const Current& now, const std::string& id, const std::string& title, bool shop);
    void RefreshBadges(const Current& now);
    // The label shows this row of its table.
    void ShowNoteRow(std::int32_t row);
    std::vector<FieldListEntry> FieldEntries(const Current& now);
    void AddFields(const Current& now);
    void FieldChosen();
    // The chosen table's column names, each once: what a missing column may be replaced by.
    std::vector<std::string> ShownColumns();
    void Highlight(std::vector<std::string> ids);
    void SelectSource(const std::string& id);
    QCoro::Task<> ChooseZiverSources();
    SourcesDialog::Shell SourcesDialogShell();

    ShellServices& services_;
    LabelSources& sources_;
    DataLibrary& library_;
    Shell shell_;
    LabelTables tables_;
    DataStatus status_;
    TableConnect connect_;
    TableFiles files_;
    DataBlocks blocks_;
    SourceCards cards_;
    SourceRows rows_;
    HonestSource honest_;
    FieldPlacement placement_;
    FieldRows fieldRows_;
    // The column uses counted for the document kept beside them: a row step shows the same label.
    LabelTables::DocumentPtr usesCounted_;
    std::map<std::string, int> columnUses_;
    VariableBlock variables_;
    Binding binding_;
    DataCards dataCards_;
    PanelTexts::DataNoteCache notes_;
    DataNotesFlyout notesFlyout_;

    QPointer<UScroll> scroll_;
    QPointer<QWidget> blockList_;
    QPointer<QWidget> variablesList_;
    QPointer<QWidget> placeholderHost_;
    Section* fieldsSection_ = nullptr;
    std::string signature_;
    // The sources signature, the label and its version at the last build.
    struct Built {
        std::string Sources;
        LabelTables::DocumentPtr Document;
        const void* Session = nullptr;
        std::uint64_t Version = 0;
    };
    Built built_;
    // The row whose values the fields show; not part of the signature, a row step rebuilds only them.
    std::int32_t shownRow_ = 0;
    std::optional<std::string> selectedSource_;
    std::optional<std::string> selectedField_;
    // Key → the row or group header that wants a divider above it.
    std::map<std::string, QPointer<QWidget>> dividerAnchors_;
    std::vector<std::string> highlighted_;
    ShellWatcher watcher_;
    ShopSources shops_;
    SourceMenu menu_;
    ZiverSourcesChooser chooser_;
};

}
