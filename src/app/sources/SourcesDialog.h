// One round of the window "Источники данных": the label's main and extra tables, its one code file
// and the marking-system connections, ticked in place; a step that needs another window (a new
// table, a Google sheet, loading codes) ends the round with its action.
#pragma once

#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/sources/SourceChoice.h"
#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class LabelSources;
class LoadedFilesCache;
struct HonestFile;
class ShopSources;
class TableData;
class UiContext;

class SourcesDialog {
public:
    static constexpr const char* WindowId = "data-sources";

    // A source's title and its detail lines, as the data panel describes it.
    struct Card {
        std::string Title;
        std::vector<std::string> Lines;
    };

    // What a round needs of the main window, the data panel and the code store.
    struct Shell {
        UiContext* Context = nullptr;
        QWidget* Owner = nullptr;
        LabelSources* Sources = nullptr;
        // The library's items in index order, taken again after a removal.
        std::function<std::vector<Orvane::Core::Json>()> Library;
        // The stored table of an item; its failures make the item unreadable.
        std::function<TableData(const Orvane::Core::Json& item)> Read;
        std::function<Card(const Orvane::Core::Json& item)> SourceCard;
        // The store's loaded files with the "earlier" entry and their counts; none: no code files.
        LoadedFilesCache* Codes = nullptr;
        // The label's code files among the store's, when the round starts from the label's record:
        // worked out on the worker that reads the files, and the choice's files until then count
        // for nothing. It must touch nothing of the UI.
        std::function<std::vector<std::string>(std::shared_ptr<const std::vector<HonestFile>> files)> LabelFiles;
        // The connection statuses by key; an unreadable file gives none.
        std::function<IntegrationStatusStore::Statuses()> Statuses;
        // The table removed from the program after its question over the owner; true when it went.
        std::function<QCoro::Task<bool>(std::string id, QWidget* owner)> RemoveSource;
        // The shops' goods refreshed in place; the shops group lists the marketplace cabinets only
        // while it has marketplaces.
        ShopSources* Shops = nullptr;
    };

    // How a round ended: "done", "cancel", "table", "google", "codes", "shop:" and a connection key,
    // "fields:" and a source id, and the choice it held.
    struct Round {
        std::string Action = "cancel";
        SourceChoice Choice;
    };

    SourcesDialog() = delete;

    // Completes when the window has closed.
    static QCoro::Task<Round> Show(Shell shell, SourceChoice choice);

    // "3 товара · свободно 1 200 из 2 000", after "загружен dd.MM · " unless it is the earlier loads.
    static std::string CodeFileHint(std::size_t products, std::int64_t free, std::int64_t total, const std::string& loadedDay);
    // "тестовый режим", "подключено до dd.MM.yyyy" or "подключено".
    static std::string ConnectionHint(const IntegrationStatus& status);
};

}
