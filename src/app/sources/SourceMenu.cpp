// The source menu's items by kind, its actions, detaching a source and removing a stored table.
#include "sources/SourceMenu.h"

#include "appcore/sources/ZiverDataFile.h"
#include "core/document/DocumentFields.h"
#include "sources/LabelSources.h"
#include "sources/shops/ShopSources.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"

#include <QString>

#include <algorithm>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::DocumentFields;

// Builds the menu of one label source and carries out the chosen action. Open gathers the facts,
// Items turns them into pairs of key and text, and the key that comes back from the picker selects
// the branch to run. A leading "!" marks an item as off; Reasons stores its explanations under the
// key without that mark, and Open has no branch for a marked key. Actions that wait for a dialog
// read the stored data again afterwards, since it may have changed meanwhile.
const char* const HonestRefreshReason = "Нет файлов с кодами для обновления. Откройте коды маркировки и добавьте файл.";
const char* const ReprintText = "Повторить печать испорченных этикеток";

// Defined by exclusion: any kind other than "table" and "market" gets the marking-code menu,
// "codes" and "byrow" among them.
bool MenuIsCodes(const std::string& kind) { return kind != "table" && kind != "market"; }

// A marking-code field that an object of the label shows.
bool CodesInUse(const Json& document)
{
    for (const Json& variable : DocumentFields::List(document)) {
        // Both tests must hold, so a code field that is defined but not shown by an object does
        // not stop the codes from being detached.
        if (DocumentFields::IsHonestSign(variable) && DocumentFields::Uses(document, variable.value("name", std::string()))) {
            return true;
        }
    }
    return false;
}

}

SourceMenu::SourceMenu(Shell shell) : shell_(std::move(shell)) {}

// The order here is the order of the list. A watched local table whose file exists and which has
// no Google link gives open, file-refresh, file-relink, watch-off, a separator and detach.
std::vector<SourceMenu::Item> SourceMenu::Items(const std::string& kind, const Facts& facts)
{
    std::vector<Item> items;
    if (kind == "table") {
        items.emplace_back("open", "Открыть таблицу");
        if (facts.GoogleLink) {
            items.emplace_back("file-refresh", "Обновить из Google Таблицы");
        }
        if (facts.LocalFile) {
            // A missing file turns off only the refresh; linking to another file stays on, as that
            // is how the table gets a file again.
            items.emplace_back(facts.FileMissing ? "!file-refresh" : "file-refresh", "Обновить из файла");
            items.emplace_back("file-relink", "Связать с другим файлом");
            // The key names the action to take while the tick shows the present state: a watched
            // table carries "✓ " and the key "watch-off".
            items.emplace_back(facts.Watched ? "watch-off" : "watch-on",
                std::string(facts.Watched ? "✓ " : "") + "Обновлять, когда файл изменится");
        }
        items.emplace_back("-", "");
    } else if (MenuIsCodes(kind)) {
        items.emplace_back(facts.HonestRefreshable ? "honest-refresh" : "!honest-refresh", "Обновить коды из файлов");
        items.emplace_back("codes", "Открыть коды маркировки");
        items.emplace_back(facts.ReprintOffered ? "reprint" : "!reprint", ReprintText);
        items.emplace_back("-", "");
    } else {
        // No separator before detaching.
        const std::string off = facts.ShopsAvailable ? "" : "!";
        items.emplace_back(off + "fields", "Выбрать поля");
        items.emplace_back(off + "refresh", "Обновить");
        items.emplace_back(off + "rename", "Переименовать");
    }
    items.emplace_back("detach", "Открепить от этикетки");
    return items;
}

std::map<std::string, std::string> SourceMenu::Reasons()
{
    std::map<std::string, std::string> reasons;
    reasons.emplace("honest-refresh", HonestRefreshReason);
    // Built from the constant the menu item uses, so the reason repeats the item's words exactly.
    std::string reprint = ReprintText;
    reprint += " — В разработке";
    reasons.emplace("reprint", std::move(reprint));
    // Until the marketplaces are wired.
    for (const auto& [key, text] : {std::pair {"fields", "Выбрать поля"}, {"refresh", "Обновить"}, {"rename", "Переименовать"}}) {
        reasons.emplace(key, std::string(text) + " — В разработке");
    }
    return reasons;
}

// The kind and id are taken by value because the coroutine goes on after the caller's arguments
// may be gone.
QCoro::Task<> SourceMenu::Open(QWidget* anchor, std::string kind, std::string sourceId)
{
    std::shared_ptr<const Json> document = shell_.CurrentDocument();
    if (!document || anchor == nullptr) {
        co_return;
    }
    LabelSources& sources = *shell_.Sources;
    // Worked out first because the missing-file and watched facts are asked only for a table that
    // has a local file.
    const bool localFile = kind == "table" && sources.TableFilePath(sourceId).has_value();
    const Facts facts {.GoogleLink = kind == "table" && sources.GoogleLink(sourceId).has_value(),
        .LocalFile = localFile,
        .FileMissing = localFile && shell_.TableFileMissing(sourceId).has_value(),
        .Watched = localFile && sources.Watched(sourceId),
        .HonestRefreshable = MenuIsCodes(kind) && shell_.HonestRefreshable(*document),
        .ReprintOffered = static_cast<bool>(shell_.Reprint),
        .ShopsAvailable = shell_.Shops != nullptr && shell_.Shops->Available()};
    QCoro::Task<std::optional<std::string>> picking
        = DataWindowChrome::Pick(*shell_.Owner, *anchor, *shell_.Context, MenuId, Items(kind, facts), Reasons());
    const std::optional<std::string> key = co_await std::move(picking);
    // Read again, as the label may have been changed or closed while the menu was open; the action
    // applies to the document that is current now.
    document = shell_.CurrentDocument();
    if (!key || !document) {
        co_return;
    }
    if (*key == "open") {
        // Looked up only now, so a table no longer in the library opens nothing.
        if (std::optional<Json> item = sources.LibraryItem(sourceId)) {
            QCoro::Task<> viewing = shell_.OpenTableView(std::move(*item));
            co_await std::move(viewing);
        }
    } else if (*key == "file-refresh" || *key == "file-relink") {
        QCoro::Task<> refreshing = shell_.RefreshTableFile(sourceId, *key == "file-relink");
        co_await std::move(refreshing);
    } else if (*key == "watch-on" || *key == "watch-off") {
        sources.SetLive(sourceId, *key == "watch-on", false);
        // What was learned of the file under the earlier setting is dropped in both directions,
        // together with its problem text, before the change is announced.
        shell_.Forget(sourceId);
        sources.TableProblems().erase(sourceId);
        shell_.Changed();
    } else if (*key == "fields") {
        // With a source id the key is not used.
        QCoro::Task<std::optional<std::string>> choosing = shell_.Shops->ConnectShop(sourceId, "ozon", false);
        if (co_await std::move(choosing)) {
            shell_.Changed();
        }
    } else if (*key == "refresh") {
        QCoro::Task<> refreshing = shell_.Shops->RefreshMarket(sourceId);
        co_await std::move(refreshing);
    } else if (*key == "rename") {
        QCoro::Task<> renaming = Rename(std::move(sourceId));
        co_await std::move(renaming);
    } else if (*key == "codes") {
        shell_.ShowHonestCodes();
    } else if (*key == "honest-refresh") {
        QCoro::Task<> refreshing = shell_.RefreshHonestFiles();
        co_await std::move(refreshing);
    } else if (*key == "reprint" && shell_.Reprint) {
        QCoro::Task<> reprinting = shell_.Reprint(shell_.Owner);
        co_await std::move(reprinting);
    } else if (*key == "detach") {
        // Detach receives its own copy of the document, so its waits do not depend on this one.
        QCoro::Task<> detaching = Detach(std::move(kind), std::move(sourceId), *document);
        co_await std::move(detaching);
    }
}

QCoro::Task<> SourceMenu::Rename(std::string sourceId)
{
    LabelSources& sources = *shell_.Sources;
    const std::shared_ptr<const MarketInfo> market = sources.MarketOf(sourceId);
    if (!market) {
        co_return;
    }
    QCoro::Task<std::optional<std::string>> asking = Dialogs::Input(*shell_.Context, shell_.Owner, "data-source-rename",
        "Название магазина", sources.ShopName(sourceId, *market));
    const std::optional<std::string> answer = co_await std::move(asking);
    // A cancelled question and a name of spaces alone both end as an empty string, and nothing is
    // saved.
    const QString name = answer ? QString::fromStdString(*answer).trimmed() : QString();
    if (name.isEmpty()) {
        co_return;
    }
    // Fetched after the question, so that changes saved while it was open are not overwritten. It
    // is a local copy: the empty record that indexing adds for an unknown id is dropped by the
    // return below.
    Json root = sources.ZiverData();
    Json& record = root["markets"][sourceId];
    // The source may have been removed while the question was open.
    if (!record.is_object()) {
        co_return;
    }
    record["name"] = name.toStdString();
    sources.SaveZiverData(std::move(root));
    shell_.Changed();
}

// Computes the label's whole choice anew (main source, extras, code files) and saves it in one
// call. With main "a" and extras "b", "c", detaching "a" leaves main "b" and extra "c"; detaching
// "b" leaves main "a" and extra "c". Detaching the only source leaves an empty main.
QCoro::Task<> SourceMenu::Detach(std::string kind, std::string sourceId, Json document)
{
    LabelSources& sources = *shell_.Sources;
    const std::string documentId = document.value("id", std::string());
    const std::optional<Json> chosen = shell_.ChosenSource(document);
    std::string main = chosen ? chosen->value("id", std::string()) : std::string();
    const std::optional<ZiverChoice> stored = sources.ZiverSources(documentId);
    std::vector<std::string> extras = stored ? stored->Extra : std::vector<std::string>();
    std::vector<std::string> files = LabelCodeFiles::Ids(sources.ZiverFiles(document));
    if (kind == "codes" || kind == "byrow") {
        // Refused while a field on the label still shows the codes; the message tells the user to
        // take the field off first, and nothing is changed.
        if (CodesInUse(document)) {
            std::string text = "Коды используются полем «Код Честного знака». Уберите поле с этикетки, затем открепите коды";
            std::optional<std::string> title = "Открепить";
            std::string button = "Понятно";
            co_await Dialogs::Message(*shell_.Context, shell_.Owner, std::move(text), std::move(title), std::move(button));
            co_return;
        }
        // Codes are detached all together, without regard to the source id; the main source and
        // the extras stay.
        files.clear();
    } else if (sourceId == main) {
        main = extras.empty() ? std::string() : extras.front();
        if (!extras.empty()) {
            extras.erase(extras.begin());
        }
    } else {
        // An id that is not among the extras removes nothing, and the same choice is saved again.
        std::erase(extras, sourceId);
    }
    const bool saved = sources.SetZiverSources(documentId, main, extras, files);
    if (kind != "codes" && kind != "byrow") {
        // What the watcher knew of the table (its settling, its retry, its problem) goes with it.
        shell_.Forget(sourceId);
    }
    shell_.Changed();
    // A failed save has put its own words in the message line.
    if (saved) {
        shell_.ShowDataMessage("Источник откреплён от этикетки");
    }
}

// False means the table was not in the library or the question was declined. Once the table is
// removed the result is true, even if saving the source data fails; that failure only leaves out
// the closing message.
QCoro::Task<bool> SourceMenu::RemoveSource(std::string tableId, QWidget* owner)
{
    LabelSources& sources = *shell_.Sources;
    const std::optional<Json> item = sources.LibraryItem(tableId);
    if (!item) {
        co_return false;
    }
    // Taken before the removal, as the closing message still needs the name.
    const std::string name = shell_.SourceName(*item);
    std::string id = "data-remove-source";
    std::string question = "Удалить «" + name + "» из библиотеки данных?";
    std::string yes = "Удалить";
    QCoro::Task<bool> asking = Dialogs::Confirm(*shell_.Context, owner != nullptr ? owner : shell_.Owner, std::move(id),
        std::move(question), std::move(yes), true);
    if (!co_await std::move(asking)) {
        co_return false;
    }
    shell_.RemoveFromLibrary({tableId});
    shell_.Forget(tableId);
    Json root = sources.ZiverData();
    // Changes only the local copy, so the save below is what makes the removal last. The copy is
    // read after the question for the same reason as in Rename.
    ZiverDataFile::ForgetSource(root, tableId);
    const bool saved = sources.SaveZiverData(std::move(root));
    // The last table read for the panel may be the removed one, so it is dropped before the panel
    // is told of the change.
    shell_.ForgetTable();
    shell_.Changed();
    if (saved) {
        shell_.ShowDataMessage("«" + name + "» удалена из библиотеки");
    }
    co_return true;
}

}
