// The menu of a source row of the data panel: what the kind of source allows (open, refresh,
// relink, watch a table; refresh and open the marking codes, reprint), detaching the source from
// the label, and removing a stored table from the program.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class LabelSources;
class ShopSources;
class UiContext;

// UI thread only; what the shell reaches outlives the menu.
class SourceMenu {
public:
    static constexpr const char* MenuId = "editor.left.data.source.menu";

    struct Shell {
        UiContext* Context = nullptr;
        QWidget* Owner = nullptr;
        LabelSources* Sources = nullptr;
        std::function<std::shared_ptr<const Orvane::Core::Json>()> CurrentDocument;
        std::function<std::optional<Orvane::Core::Json>(const Orvane::Core::Json& document)> ChosenSource;
        // The table view of an item, awaited until it closes.
        std::function<QCoro::Task<>(Orvane::Core::Json item)> OpenTableView;
        // The table read again from its file (its Google link without choosing), or a new file chosen first.
        std::function<QCoro::Task<>(std::string id, bool choose)> RefreshTableFile;
        // "Файл не найден: …" for a table whose local file is gone.
        std::function<std::optional<std::string>(const std::string& id)> TableFileMissing;
        std::function<bool(const Orvane::Core::Json& document)> HonestRefreshable;
        std::function<QCoro::Task<>()> RefreshHonestFiles;
        std::function<void()> ShowHonestCodes;
        // The reprint window over the owner; none until it exists, and the item says so.
        std::function<QCoro::Task<>(QWidget* owner)> Reprint;
        // What the watcher knows of the table.
        std::function<void(const std::string& id)> Forget;
        // The panel's cached table dropped, and its cached state dropped with the panel rebuilt.
        std::function<void()> ForgetTable;
        std::function<void()> Changed;
        std::function<void(const std::vector<std::string>& ids)> RemoveFromLibrary;
        std::function<std::string(const Orvane::Core::Json& item)> SourceName;
        std::function<void(const std::string& text)> ShowDataMessage;
        // A shop's goods chosen again and refreshed; its items are disabled while it has no marketplaces.
        ShopSources* Shops = nullptr;
    };

    // What decides a menu's items beside the kind.
    struct Facts {
        bool GoogleLink = false;
        bool LocalFile = false;
        bool FileMissing = false;
        bool Watched = false;
        bool HonestRefreshable = false;
        bool ReprintOffered = false;
        bool ShopsAvailable = false;
    };
    using Item = std::pair<std::string, std::string>;

    explicit SourceMenu(Shell shell);

    // The items, a "!" before a key that cannot be chosen; "byrow" and unknown kinds as "codes".
    static std::vector<Item> Items(const std::string& kind, const Facts& facts);
    // Each disabled item's tooltip.
    static std::map<std::string, std::string> Reasons();

    // Completes when the chosen action has, at once without a choice or an open label.
    QCoro::Task<> Open(QWidget* anchor, std::string kind, std::string sourceId);
    // After its question over the owner (the main window without one): true when the table went.
    QCoro::Task<bool> RemoveSource(std::string tableId, QWidget* owner);

private:
    QCoro::Task<> Rename(std::string sourceId);
    QCoro::Task<> Detach(std::string kind, std::string sourceId, Orvane::Core::Json document);

    Shell shell_;
};

}
