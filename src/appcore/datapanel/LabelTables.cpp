// Which stored table feeds a label and that table read, joined and cached.
#include "appcore/datapanel/LabelTables.h"

#include "appcore/sources/HiddenColumnsFile.h"
#include "core/json/ValueRules.h"
#include "data/joins/JoinTables.h"
#include "data/library/DataLibrary.h"
#include "documents/values/ManagedStore.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::ValueRules;

// Joins in the given order, so the same names in another order make another cache key.
std::string JoinedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : ",") + names[i];
    }
    return text;
}

}

LabelTables::LabelTables(DataLibrary& library, LabelSourceRecords& sources, HiddenColumnRecords& hidden, Window window)
    : library_(library)
    , sources_(sources)
    , hidden_(hidden)
    , window_(std::move(window))
{
}

std::vector<LabelTables::Json> LabelTables::Library()
{
    return Safe([&] { return ManagedStore::SnapshotRows(library_.Store().Current()); });
}

// Looks the label's main table up among the given entries. None when the label has no record, its
// record names no main table, or that table is not among the entries.
std::optional<LabelTables::Json> LabelTables::ChosenSource(const Json* document, const std::vector<Json>& entries)
{
    if (document == nullptr || entries.empty()) {
        return std::nullopt;
    }
    const std::optional<ZiverChoice> choice = sources_.ZiverSources(ValueRules::S(*document, "id"));
    if (!choice || choice->Main.empty()) {
        return std::nullopt;
    }
    for (const Json& entry : entries) {
        if (ValueRules::S(entry, "id") == choice->Main) {
            return entry;
        }
    }
    return std::nullopt;
}

// A given document decides, even when its id is empty; the window's active label is asked only
// when there is no document.
std::string LabelTables::LabelId(const Json* document) const
{
    if (document != nullptr) {
        return ValueRules::S(*document, "id");
    }
    const DocumentPtr active = window_.ActiveLabel ? window_.ActiveLabel() : nullptr;
    return active ? ValueRules::S(*active, "id") : std::string();
}

std::vector<LabelTables::Json> LabelTables::Extras(const Json& entry, const std::string& labelId)
{
    if (labelId.empty()) {
        return {};
    }
    const std::optional<ZiverChoice> choice = sources_.ZiverSources(labelId);
    // The extra tables belong to the label's main table. When any other table is read for this
    // label, it comes without them.
    if (!choice || choice->Main != ValueRules::S(entry, "id")) {
        return {};
    }
    const std::set<std::string> wanted(choice->Extra.begin(), choice->Extra.end());
    std::vector<Json> extras;
    // The result follows the library's order, not the order of choice->Extra. Ids the library does
    // not list drop out, and an id named twice gives one table.
    for (Json& listed : Library()) {
        if (wanted.contains(ValueRules::S(listed, "id"))) {
            extras.push_back(std::move(listed));
        }
    }
    return extras;
}

// Holds what a joined table is made from: the id and content hash of the main table and each
// extra, then the hidden columns of each in the same order. Hiding a column thus changes the key
// although no table's data has changed.
std::string LabelTables::CacheKey(const Json& entry, const std::vector<Json>& extras)
{
    std::string key = ValueRules::S(entry, "id") + "|" + ValueRules::S(entry, "sha256");
    for (const Json& extra : extras) {
        key += "+" + ValueRules::S(extra, "id") + ValueRules::S(extra, "sha256");
    }
    key += "|" + JoinedNames(hidden_.HiddenColumns(ValueRules::S(entry, "id")));
    for (const Json& extra : extras) {
        key += "|" + JoinedNames(hidden_.HiddenColumns(ValueRules::S(extra, "id")));
    }
    return key;
}

// Returns the joined table of the entry, from the cache when the key matches. One table is kept at
// a time, so switching between two labels with different sources reads anew at each switch.
std::optional<TableData> LabelTables::ReadTable(const Json& entry, const Json* document)
{
    const std::vector<Json> extras = Extras(entry, LabelId(document));
    std::string key = CacheKey(entry, extras);
    if (cache_ && cache_->Key == key) {
        return cache_->Table;
    }
    // The old table goes before the read, so a failed read leaves no table behind under an old
    // key.
    cache_.reset();
    std::optional<TableData> joined = Safe([&] { return std::optional<TableData>(ReadJoined(entry, extras)); });
    // A failure is not kept: the next call with the same key tries to read again.
    if (joined) {
        cache_ = Cached{std::move(key), *joined};
    }
    return joined;
}

TableData LabelTables::ReadJoined(const Json& entry, const std::vector<Json>& extras)
{
    const TableData main = library_.Read(entry);
    // Emptied before the extras are read, so that a failure in one of them or in the join does not
    // leave the column sources of the former table.
    columnSources_.clear();
    std::vector<Joins::ExtraTable> tables;
    for (const Json& extra : extras) {
        TableData table = library_.Read(extra);
        const std::string id = ValueRules::S(extra, "id");
        // Must come before the table is moved into the list below, as it still reads the table's
        // columns.
        std::vector<std::string> visible = HiddenColumnsFile::Visible(hidden_.HiddenColumns(id), table.Columns());
        tables.push_back({
            .Table = std::move(table),
            .Title = window_.DisplayTitle ? window_.DisplayTitle(extra) : ValueRules::S(extra, "name"),
            .Id = id,
            .VisibleColumns = std::move(visible),
        });
    }
    const std::vector<std::string> mainVisible
        = HiddenColumnsFile::Visible(hidden_.HiddenColumns(ValueRules::S(entry, "id")), main.Columns());
    Joins::JoinedTable joined = Joins::JoinTables(main, mainVisible, tables);
    // Kept beside the cached table: a cache hit does not come through here, so the sources stay
    // those of the last join.
    columnSources_ = std::move(joined.ColumnSources);
    return std::move(joined.Table);
}

// Names the contents behind the active label's table: the main hash, then id and hash of each
// extra. Main hash "aa" with an extra "t2" of hash "bb" gives "aa+t2bb". Hidden columns are not
// part of it, unlike in CacheKey.
std::string LabelTables::JoinedVersion(const Json& entry)
{
    std::string version = ValueRules::S(entry, "sha256");
    for (const Json& extra : Extras(entry, LabelId(nullptr))) {
        version += "+" + ValueRules::S(extra, "id") + ValueRules::S(extra, "sha256");
    }
    return version;
}

void LabelTables::SourcesChanged(const std::string& documentId)
{
    // The label starts again at its first row, since an index into the former table need not fit
    // the new one.
    currentRows_[documentId] = 0;
    ClearCache();
}

void LabelTables::ClearCache()
{
    // Only the table is dropped; columnSources_ stays until the next read replaces it.
    cache_.reset();
}

}
