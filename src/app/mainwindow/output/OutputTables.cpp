// The stored tables of an output, checked before and after its questions.
#include "mainwindow/output/OutputTables.h"

#include "appcore/numbering/MarkPlacement.h"
#include "core/json/ValueRules.h"
#include "datapanel/DataPanel.h"
#include "sources/LabelSources.h"
#include "sources/ShellWatcher.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <set>
#include <utility>

namespace Tamsel {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Finds the tables that labels read, brings them up to date and decides whether an output may use
// what is stored. Refresh ties the steps together: collect the ids, poll watched files, refresh
// linked Google tables, then ask about those that still report a problem. Each wait lets the
// window change, so the caller's condition is tested again afterwards, and a version text taken
// before the question is compared after it.
OutputTables::OutputTables(UiContext& context, LabelSources& sources, DataPanel& data)
    : context_(context), sources_(sources), data_(data)
{
}

OutputTables::Ids OutputTables::SourceIds(const std::vector<const Json*>& documents)
{
    std::set<std::string> ids;
    for (const Json* document : documents) {
        const std::optional<ZiverChoice> choice = sources_.ZiverSources(ValueRules::S(*document, "id"));
        if (!choice) {
            continue;
        }
        ids.insert(choice->Main);
        ids.insert(choice->Extra.begin(), choice->Extra.end());
    }
    // An empty id, main or extra, stands for no table and would otherwise be looked up like a real
    // one.
    ids.erase("");
    return {ids.begin(), ids.end()};
}

std::string OutputTables::Version(const Ids& ids)
{
    std::string version;
    for (const std::string& id : ids) {
        const std::optional<Json> row = sources_.LibraryItem(id);
        // A missing row still leaves its id in the text: ids a and b with only a stored give
        // "a:<hash>|b:". A row that appears or disappears therefore changes the version as well.
        version += (version.empty() ? "" : "|") + id + ":" + (row ? std::string(MarkPlacement::TextOf(*row, "sha256")) : std::string());
    }
    return version;
}

QCoro::Task<> OutputTables::Poll(Ids ids)
{
    if (std::none_of(ids.begin(), ids.end(), [this](const std::string& id) { return sources_.Watched(id); })) {
        co_return;
    }
    co_await data_.Watcher().PollWatched();
    // Looks the problems up afresh on each call, since every poll can change them. With the first
    // poll above, a file that stays in the waiting state is polled three times at most.
    const auto writing = [this, &ids] {
        return std::any_of(ids.begin(), ids.end(), [this](const std::string& id) {
            const auto problem = sources_.TableProblems().find(id);
            return problem != sources_.TableProblems().end() && problem->second == ShellWatcher::Waiting();
        });
    };
    for (int again = 0; again < 2 && writing(); ++again) {
        co_await data_.Watcher().PollWatched();
    }
}

std::string OutputTables::Status(const std::string& id) { return data_.Files().TableFileProblem(id).value_or(""); }

std::map<std::string, std::string> OutputTables::Problems(const Ids& ids)
{
    std::map<std::string, std::string> problems;
    for (const std::string& id : ids) {
        if (sources_.Watched(id)) {
            problems[id] = Status(id);
        }
    }
    return problems;
}

QCoro::Task<bool> OutputTables::Refresh(QWidget* owner, const Json* document, std::function<bool()> stillCurrent)
{
    if (document == nullptr) {
        co_return stillCurrent();
    }
    // The document is read only here, before the first wait; everything later works from the ids.
    const Ids ids = SourceIds({document});
    if (ids.empty()) {
        co_return stillCurrent();
    }
    co_await Poll(ids);
    for (const std::string& id : ids) {
        if (sources_.GoogleLink(id)) {
            co_await sources_.RefreshGoogle(id);
        }
    }
    if (!stillCurrent()) {
        co_return false;
    }
    std::vector<std::string> lines;
    for (const std::string& id : ids) {
        const std::optional<Json> row = sources_.LibraryItem(id);
        const std::string status = Status(id);
        // A problem without a library row raises no question, as there are no stored values to
        // offer.
        if (row && !status.empty()) {
            lines.push_back(data_.Cards().SourceName(*row) + ": " + status);
        }
    }
    if (lines.empty()) {
        co_return true;
    }
    // Taken after the refreshes and before the dialog, so that it identifies the values the user
    // is asked about.
    const std::string version = Version(ids);
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    text += "Использовать сохранённые значения для вывода?";
    const QPointer<QWidget> over = owner;
    const bool use = co_await Dialogs::Confirm(context_, owner, "print-saved-table", std::move(text), "Использовать");
    // The guarded pointer turns null if the owner is destroyed during the question; that ends the
    // test before stillCurrent is called.
    co_return use && over && stillCurrent() && Version(ids) == version;
}

}
