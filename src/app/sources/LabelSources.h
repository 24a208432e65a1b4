// A label's data sources as a part of the main window: which tables and code files feed each label
// ("ziver-data.json"), the live state of stored tables ("live-tables.json") with their Google
// refresh, and the columns hidden from the label's fields ("table-columns.json"). Records follow a
// label saved under a new name, a duplicated tab and a file copied outside the program.
#pragma once

#include "appcore/datapanel/LabelTableInputs.h"
#include "appcore/sources/LabelCodeFiles.h"
#include "appcore/sources/MarketRecord.h"
#include "appcore/sources/SourceValueFile.h"
#include "appcore/sources/ZiverDataFile.h"
#include "appcore/sources/ZiverDataStore.h"
#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DataPanelHooks;
class EditableDocument;
class GoogleSheetsSource;
class LoadedFilesCache;
class MarketplaceAccess;
class MarketplaceTitles;
class ShellServices;
class SourceLibrary;
class TableData;

// UI thread only; the services outlive the part. The window's label tables read its records and
// hidden columns.
class LabelSources : public LabelSourceRecords, public HiddenColumnRecords {
public:
    using Json = Orvane::Core::Json;
    // The question for a copied file: given the file bound to the id and the file opened, the
    // answer's key ("copy", "empty", anything else to abandon the opening).
    using AskCopy = std::function<QCoro::Task<std::string>(std::string bound, std::string opened)>;

    // A label open in a tab.
    struct OpenLabel {
        std::string DocumentId;
        std::optional<std::string> Path;
    };

    // What the part needs of the main window.
    struct Shell {
        // Every open tab's label.
        std::function<std::vector<OpenLabel>()> OpenLabels;
        // The document of the active tab; none without one.
        std::function<std::shared_ptr<const Json>()> CurrentDocument;
    };

    // The parts built elsewhere; each stays none until its subsystem is wired, and the part then
    // knows of no stored table, no Google sheet and no shop.
    struct Connections {
        SourceLibrary* Library = nullptr;
        GoogleSheetsSource* Google = nullptr;
        const MarketplaceTitles* Titles = nullptr;
        // The marketplace connections the shops load their goods through; none: no shop can be
        // connected, chosen or refreshed.
        MarketplaceAccess* Marketplace = nullptr;
        // None: failures of saving go to the window's status line until the data panel exists.
        DataPanelHooks* Panel = nullptr;
        // The marking-code store's loaded files; none: no label has code files.
        LoadedFilesCache* Codes = nullptr;
    };

    LabelSources(ShellServices& services, Shell shell);
    ~LabelSources() override;
    LabelSources(const LabelSources&) = delete;
    LabelSources& operator=(const LabelSources&) = delete;

    void Connect(const Connections& connections);
    // The marketplaces wired later than the rest: they also give the shop titles.
    void ConnectMarketplace(MarketplaceAccess* marketplace);
    MarketplaceAccess* Marketplace() const noexcept { return connections_.Marketplace; }

    // --- The label records (sources/LabelSourcesRecords.cpp) ---

    const std::string& ZiverDataPath() const;
    // The content now, never copied: what every question is answered from.
    std::shared_ptr<const ZiverDataSnapshot> ZiverSnapshot();
    // A private copy of the content; the empty content without a usable file.
    Json ZiverData();
    // Read from disk again; "Восстановите файл привязок «path». " and the load error while it
    // cannot be loaded.
    Json ReadCopySourceRecords();
    // Saved; a failure is shown in the data panel's message line, never thrown: false then.
    bool SaveZiverData(Json root, const std::optional<std::string>& savedId = std::nullopt);
    // Saved; a failure passes to the caller.
    void WriteSourceRecords(Json root, const std::optional<std::string>& savedId = std::nullopt);

    std::optional<ZiverChoice> ZiverSources(const std::string& documentId) override;
    // False when the save failed (shown as SaveZiverData shows it).
    bool SetZiverSources(const std::string& documentId, const std::string& main, const std::vector<std::string>& extra,
        const std::vector<std::string>& files);
    void SetMainSource(const Json& document, const std::string& sourceId);
    void KeepTemplateSources(const Json& document, const std::string& templateId);
    void TakeTemplateSources(const std::string& templateId, const Json& newDocument);
    // Fail as ReadCopySourceRecords and the save fail.
    void CopyZiverSources(const std::string& fromId, const std::string& newId, const std::optional<std::string>& path,
        bool split, bool copy);
    void DiscardCopySources(const std::string& documentId);
    // "path" stored once, and the record marked as opened today; fails as the save fails.
    void RememberSourcePath(const std::string& documentId, const std::string& path);
    // A file opened whose id another file holds is given a record of its own, asked once; false
    // when the opening is to be abandoned. The session adopts a new id as a changed document.
    QCoro::Task<bool> ResolveSharedSourceId(std::shared_ptr<EditableDocument> session, std::string path, AskCopy ask);
    // The question "Источники копии": "copy", "empty" or "cancel".
    QCoro::Task<std::string> ChooseCopySources(std::string bound, std::string opened);

    // --- Questions about sources (sources/LabelSourcesQueries.cpp) ---

    // Null unless the source is shop goods.
    std::shared_ptr<const MarketInfo> MarketOf(const std::string& sourceId);
    std::optional<std::string> OwnShopName(const std::string& sourceId);
    std::string ShopName(const std::string& sourceId, const MarketInfo& market);
    std::string MarketTitle(const std::string& integrationKey);
    // "source-market" or "source-file".
    std::string SourceIcon(const Json& item);
    // The icon on a rounded tile, size × size, the icon centred.
    QWidget* SourceTile(const std::string& icon, int size, int iconSize);
    // The data cards rebuilt once the current event has finished.
    void RefreshPropertiesSoon();

    // --- The label's marking-code files (sources/LabelSourcesCodes.cpp) ---

    // The store's failures to list its files pass.
    LabelCodeFiles::ChosenFiles ZiverFiles(const Json& document);
    // The file choice of a label without a record.
    std::vector<std::string> DefaultFiles(const Json& document);
    // Never fails for the store: an unreadable one gives zero counts.
    std::vector<LabelCodeFiles::CodeLine> ZiverCodes(const Json& document);

    // --- Live tables (sources/LabelSourcesLive.cpp) ---

    const Json& LiveTables();
    const Json* Live(const std::string& tableId);
    void SetLive(const std::string& tableId, std::optional<bool> watch, bool stamp);
    bool Watched(const std::string& tableId);
    std::optional<std::chrono::sys_seconds> LiveTime(const std::string& tableId);
    std::string ShownSince(const std::string& tableId);
    std::optional<std::string> GoogleLink(const std::string& tableId);
    // Table id to the problem the data panel shows on its row.
    std::map<std::string, std::string>& TableProblems() noexcept { return tableProblems_; }
    // Ends when the table's refresh has, its own or one already running.
    QCoro::Task<> RefreshGoogle(std::string tableId);
    QCoro::Task<> ReadGoogle(std::string tableId);
    // The Google tables among the current label's sources refreshed in turn; the callback after,
    // when one ran.
    QCoro::Task<> RefreshGoogleForZiver(std::function<void()> callback = {});

    // The library's items in index order; none while it is not wired.
    std::shared_ptr<const std::vector<Json>> LibraryItems() const;
    // The library's item with the id, when it is wired.
    std::optional<Json> LibraryItem(const std::string& tableId) const;
    // The item's local source file; none for shop goods, integrations and links.
    std::optional<std::string> TableFilePath(const std::string& tableId);

    // --- Hidden columns (sources/LabelSourcesColumns.cpp) ---

    std::vector<std::string> HiddenColumns(const std::string& tableId) override;
    void SetHiddenColumns(const std::string& tableId, const std::vector<std::string>& names);
    std::vector<std::string> VisibleColumns(const Json& item, const TableData& table);

private:
    class StatusLinePanel;
    struct GoogleRefresh;

    DataPanelHooks& Panel();
    // The path of the open tab's file whose document has the id.
    std::optional<std::string> OpenLabelPath(const std::string& documentId) const;
    // A change of a live or hidden-column document saved whole, a failure shown after the prefix.
    void SaveShown(SourceValueFile& file, const Json& document, const std::string& failurePrefix);
    Json& LiveDocument();
    Json& HiddenDocument();

    ShellServices& services_;
    Shell shell_;
    Connections connections_;
    std::unique_ptr<DataPanelHooks> statusLinePanel_;
    ZiverDataStore ziverData_;
    SourceValueFile liveFile_;
    std::optional<Json> live_;
    SourceValueFile hiddenFile_;
    std::optional<Json> hidden_;
    std::map<std::string, std::string> tableProblems_;
    std::map<std::string, std::shared_ptr<GoogleRefresh>> googleRefreshes_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
