// The live state of stored tables ("live-tables.json", held in memory for the window's life and
// saved whole after each change) and the Google refresh: one download per table at a time, the CSV
// read on a worker, a failure left on the table as its problem.
#include "sources/LabelSources.h"

#include "appcore/sources/LiveTablesFile.h"
#include "appcore/sources/SourceTimes.h"
#include "core/services/TamselError.h"
#include "data/TableData.h"
#include "data/TableReader.h"
#include "localization/R.h"
#include "platform/IoError.h"
#include "sources/SourceConnections.h"
#include "toolkit/context/OnWorker.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;

// One table's running refresh, which a second request for the table waits for.
struct LabelSources::GoogleRefresh {
    // Finished on success and on failure alike, with Failure set before it, so a waiter that
    // resumes can read the outcome at once.
    QPromise<void> Done;
    std::exception_ptr Failure;
};

std::shared_ptr<const std::vector<Json>> LabelSources::LibraryItems() const
{
    // An unwired library reads as an empty list, so an item found through here also proves that
    // Library is not null; ReadGoogle relies on that when it calls Put.
    return connections_.Library == nullptr ? std::make_shared<const std::vector<Json>>() : connections_.Library->Items();
}

std::optional<Json> LabelSources::LibraryItem(const std::string& tableId) const
{
    // Held in a local for the whole loop: the shared pointer keeps the vector alive while its
    // items are read.
    const std::shared_ptr<const std::vector<Json>> items = LibraryItems();
    for (const Json& item : *items) {
        const auto id = item.find("id");
        // An item whose id is missing or not a string is passed over, since get_ref would throw on
        // it.
        if (id != item.end() && id->is_string() && id->get_ref<const std::string&>() == tableId) {
            return item;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LabelSources::TableFilePath(const std::string& tableId)
{
    const std::optional<Json> item = LibraryItem(tableId);
    // Shop goods are told by their market record, whatever their "sourcePath" holds.
    if (!item || MarketOf(tableId) != nullptr) {
        return std::nullopt;
    }
    const auto source = item->find("sourcePath");
    if (source == item->end() || !source->is_string()) {
        return std::nullopt;
    }
    const std::string& path = source->get_ref<const std::string&>();
    if (path.empty() || path == "integrations" || !std::filesystem::path(path).is_absolute()) {
        return std::nullopt;
    }
    return path;
}

// The callers change the document in memory first and pass it here, so after a failed save the
// change still holds in memory and goes out with the next successful save.
void LabelSources::SaveShown(SourceValueFile& file, const Json& document, const std::string& failurePrefix)
{
    try {
        file.Save(document);
    } catch (const std::exception& failure) {
        Panel().ShowDataMessage(failurePrefix + R::Error(failure));
    }
}

Json& LabelSources::LiveDocument()
{
    // Read at the first question, then answered from this copy, which SetLive edits in place.
    if (!live_) {
        live_ = *liveFile_.Loaded();
    }
    return *live_;
}

const Json& LabelSources::LiveTables()
{
    return LiveDocument()["tables"];
}

const Json* LabelSources::Live(const std::string& tableId)
{
    // The result leads into the document in memory, which SetLive changes, so use it at once and
    // do not keep it across a change.
    return LiveTablesFile::Entry(LiveDocument(), tableId);
}

void LabelSources::SetLive(const std::string& tableId, std::optional<bool> watch, bool stamp)
{
    Json& document = LiveDocument();
    // Without the stamp no time is passed on; with it, the current time in milliseconds.
    // ReadGoogle passes a stamp and no watch value after a successful refresh.
    LiveTablesFile::SetLive(document, tableId, watch, stamp ? std::optional<std::int64_t>(SourceTimes::NowMs()) : std::nullopt);
    SaveShown(liveFile_, document, "Настройка обновления таблицы не сохранена: ");
}

bool LabelSources::Watched(const std::string& tableId)
{
    // The stored flag counts only for a table with a local file: a Google table gives false even
    // with the flag set, because TableFilePath refuses its link.
    return LiveTablesFile::Watch(Live(tableId)) && TableFilePath(tableId).has_value();
}

std::optional<std::chrono::sys_seconds> LabelSources::LiveTime(const std::string& tableId)
{
    const std::optional<std::int64_t> ms = LiveTablesFile::LiveTime(Live(tableId));
    return ms ? std::optional<std::chrono::sys_seconds>(SourceTimes::FromMs(*ms)) : std::nullopt;
}

std::string LabelSources::ShownSince(const std::string& tableId)
{
    const std::optional<std::chrono::sys_seconds> time = LiveTime(tableId);
    // Starts with a space because it is added behind a problem's text; without a known time it is
    // empty and the problem stands alone.
    return time ? " Показаны данные от " + SourceTimes::Shown(*time) + "." : std::string();
}

std::optional<std::string> LabelSources::GoogleLink(const std::string& tableId)
{
    const std::optional<Json> item = LibraryItem(tableId);
    // A link is returned only with Google wired, so ReadGoogle can use connections_.Google after
    // getting one.
    if (!item || connections_.Google == nullptr) {
        return std::nullopt;
    }
    const auto source = item->find("sourcePath");
    if (source == item->end() || !source->is_string() || !connections_.Google->IsLink(source->get<std::string>())) {
        return std::nullopt;
    }
    return source->get<std::string>();
}

// The first caller for a table registers a GoogleRefresh and runs ReadGoogle; a caller that comes
// meanwhile finds the entry, waits for Done and gets the same failure, if any. The id is taken by
// value because it must outlive the suspensions.
QCoro::Task<> LabelSources::RefreshGoogle(std::string tableId)
{
    if (const auto found = googleRefreshes_.find(tableId); found != googleRefreshes_.end()) {
        // A share of its own: the first caller erases the map entry before the waiters resume.
        const std::shared_ptr<GoogleRefresh> running = found->second;
        QFuture<void> finished = running->Done.future();
        co_await finished;
        if (running->Failure) {
            std::rethrow_exception(running->Failure);
        }
        co_return;
    }
    const auto refresh = std::make_shared<GoogleRefresh>();
    refresh->Done.start();
    googleRefreshes_[tableId] = refresh;
    // Expires with the part. After an await this is the way to learn whether members may still be
    // touched.
    const std::weak_ptr<const bool> alive = alive_;
    try {
        QCoro::Task<> reading = ReadGoogle(tableId);
        co_await std::move(reading);
    } catch (...) {
        // Kept instead of passed on at once, so that the entry is still removed and the waiters
        // released before the failure is thrown again below.
        refresh->Failure = std::current_exception();
    }
    // The entry goes before Done is finished: a waiter that then asks for another refresh starts a
    // new download instead of joining this finished one.
    if (!alive.expired()) {
        const auto found = googleRefreshes_.find(tableId);
        if (found != googleRefreshes_.end() && found->second == refresh) {
            googleRefreshes_.erase(found);
        }
    }
    // Done belongs to the shared refresh and not to the part, so waiters are released even when
    // the part is gone.
    refresh->Done.finish();
    if (refresh->Failure) {
        std::rethrow_exception(refresh->Failure);
    }
}

// Downloads, parses and stores one table. The failure kinds caught below become the table's
// problem and the task ends normally; other exceptions pass to RefreshGoogle, which hands them to
// its callers.
QCoro::Task<> LabelSources::ReadGoogle(std::string tableId)
{
    const std::optional<Json> row = LibraryItem(tableId);
    const std::optional<std::string> link = GoogleLink(tableId);
    // A table that is gone or has no Google link ends quietly, with no problem recorded.
    if (!row || !link) {
        co_return;
    }
    const std::string name = row->value("name", std::string());
    const std::weak_ptr<const bool> alive = alive_;
    std::optional<std::string> problem;
    try {
        // A copy to move from, because the link is needed again for Put.
        std::string address = *link;
        QCoro::Task<std::vector<unsigned char>> downloading = connections_.Google->Download(std::move(address));
        std::vector<unsigned char> bytes;
        try {
            bytes = co_await std::move(downloading);
        } catch (const Orvane::Platform::IoError& failure) {
            // The download's own input/output failures carry the text to show ("no internet"); the
            // generic text below is for the library's file failures.
            throw InvalidDataError(failure.what());
        }
        // Parsed off the UI thread; the lambda owns the bytes, so nothing is shared with the
        // worker.
        QFuture<TableData> parsing = OnWorker([bytes = std::move(bytes)] { return TableReader::CSV(bytes); });
        const TableData table = co_await parsing;
        // One check serves both awaits, since no member is touched between them. From here on the
        // code uses the part.
        if (alive.expired()) {
            co_return;
        }
        // Asked again because the table may have been deleted or changed during the download; the
        // fresh item is the one given to Put.
        const std::optional<Json> again = LibraryItem(tableId);
        if (!again) {
            throw InvalidDataError("Таблицы уже нет в программе.");
        }
        // The order matters: a Put that throws leaves the time and the old problem as they were,
        // and the panel is redrawn only after its cached table and state are dropped.
        connections_.Library->Put(table, *link, name, again);
        SetLive(tableId, std::nullopt, true);
        tableProblems_.erase(tableId);
        Panel().ForgetTable();
        Panel().ForgetState();
        Panel().RefreshDataPanel();
    } catch (const InvalidDataError& failure) {
        problem = R::Error(failure);
    } catch (const Orvane::Platform::IoError& failure) {
        problem = R::Error(failure);
    } catch (const std::system_error& failure) {
        problem = R::Error(failure);
    } catch (const TamselError& failure) {
        problem = R::Error(failure);
    }
    // Also guards the failure path, where an exception may have arrived after the part was
    // destroyed.
    if (!problem || alive.expired()) {
        co_return;
    }
    // The problem is joined with the time of the data still shown. ForgetTable is left out here,
    // unlike after a success, where the table's content was replaced.
    tableProblems_[tableId] = LiveTablesFile::ProblemText(*problem, ShownSince(tableId));
    Panel().ForgetState();
    Panel().RefreshDataPanel();
}

QCoro::Task<> LabelSources::RefreshGoogleForZiver(std::function<void()> callback)
{
    const std::shared_ptr<const Json> document = shell_.CurrentDocument ? shell_.CurrentDocument() : nullptr;
    if (!document) {
        co_return;
    }
    const std::optional<ZiverChoice> choice = ZiverSources(document->value("id", std::string()));
    if (!choice) {
        co_return;
    }
    // The list is fixed before the first download, so switching to another tab meanwhile does not
    // change which tables are refreshed.
    const std::vector<std::string> ids
        = LiveTablesFile::GoogleTables(*choice, [this](const std::string& id) { return GoogleLink(id).has_value(); });
    const std::weak_ptr<const bool> alive = alive_;
    for (const std::string& id : ids) {
        std::string tableId = id;
        QCoro::Task<> refreshing = RefreshGoogle(std::move(tableId));
        co_await std::move(refreshing);
        // Checked before the next round, which would call RefreshGoogle on the part again.
        if (alive.expired()) {
            co_return;
        }
    }
    // Runs also when a refresh ended with a recorded problem, but not for a label without Google
    // tables, nor when RefreshGoogle threw.
    if (!ids.empty() && callback) {
        callback();
    }
}

}
