// What a join run knows of one extra table: its variant columns, its rows grouped by key, its rows read.
#include "data/joins/TableLookup.h"

#include "data/joins/JoinValue.h"

namespace Tamsel::Joins {

TableLookup::TableLookup(const TableData& table)
    : columns_(table)
{
}

std::span<const std::int32_t> TableLookup::Rows(std::int32_t column, const std::string& key,
    const std::string* supplier)
{
    const bool withSupplier = supplier != nullptr;
    if (last_.Held && last_.Column == column && last_.WithSupplier == withSupplier && last_.Key == key
        && (!withSupplier || last_.Supplier == *supplier)) {
        return last_.Rows;
    }
    const Groups& groups = GroupsFor(column, withSupplier);
    const std::optional<std::size_t> group = withSupplier ? groups.Keys.Find(GroupKey(key, supplier)) : groups.Keys.Find(key);
    // The groupings are complete once made, so the rows found stay where they are.
    if (group) {
        const auto first = static_cast<std::size_t>(groups.Starts[*group]);
        const auto last = static_cast<std::size_t>(groups.Starts[*group + 1]);
        last_.Rows = std::span<const std::int32_t>(groups.Rows).subspan(first, last - first);
    } else {
        last_.Rows = {};
    }
    last_.Held = true;
    last_.Column = column;
    last_.WithSupplier = withSupplier;
    last_.Key = key;
    if (withSupplier) {
        last_.Supplier = *supplier;
    }
    return last_.Rows;
}

const Variant& TableLookup::RowVariant(std::int32_t index)
{
    if (rowVariants_.empty()) {
        rowVariants_.resize(columns_.Table().Rows().size());
    }
    std::optional<Variant>& read = rowVariants_[static_cast<std::size_t>(index)];
    if (!read) {
        read = columns_.Read(columns_.Table().Rows()[static_cast<std::size_t>(index)]);
    }
    return *read;
}

void TableLookup::PrefetchVariant(std::int32_t index) const
{
    if (static_cast<std::size_t>(index) >= rowVariants_.size()) {
        return;
    }
    // A variant spans a few cache lines; the fits read members from all of them.
    const char* at = reinterpret_cast<const char*>(&rowVariants_[static_cast<std::size_t>(index)]);
    for (std::size_t offset = 0; offset < sizeof(std::optional<Variant>); offset += 64) {
        __builtin_prefetch(at + offset);
    }
}

std::string TableLookup::GroupKey(const std::string& key, const std::string* supplier)
{
    return supplier != nullptr ? std::to_string(key.size()) + ':' + key + *supplier : key;
}

const TableLookup::Groups& TableLookup::GroupsFor(std::int32_t column, bool usesSupplier)
{
    const auto cacheKey = std::make_pair(column, usesSupplier);
    const auto cached = groups_.find(cacheKey);
    if (cached != groups_.end()) {
        return cached->second;
    }
    Groups& groups = groups_[cacheKey];
    const bool raw = columns_.IsBarcodeColumn(column);
    const std::vector<TableData::Row>& rows = columns_.Table().Rows();
    // Each row's key number first, then the rows counted into place per key.
    std::vector<std::int32_t> keyOf(rows.size(), -1);
    std::vector<std::int32_t> counts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string key = JoinValue(&rows[i], column, raw);
        // An empty key is never looked up.
        if (!key.empty()) {
            const std::string supplier = usesSupplier ? JoinValue(&rows[i], columns_.SupplierColumn, false) : std::string();
            const auto [group, added] = groups.Keys.Add(usesSupplier ? GroupKey(key, &supplier) : key);
            if (added) {
                counts.push_back(0);
            }
            ++counts[group];
            keyOf[i] = static_cast<std::int32_t>(group);
        }
    }
    groups.Starts.resize(counts.size() + 1);
    for (std::size_t group = 0; group < counts.size(); ++group) {
        groups.Starts[group + 1] = groups.Starts[group] + counts[group];
    }
    groups.Rows.resize(static_cast<std::size_t>(groups.Starts.back()));
    std::vector<std::int32_t> next(groups.Starts.begin(), groups.Starts.end() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (keyOf[i] >= 0) {
            groups.Rows[static_cast<std::size_t>(next[static_cast<std::size_t>(keyOf[i])]++)] = static_cast<std::int32_t>(i);
        }
    }
    // Every row's variant is read here in table order, while the rows are walked anyway: read later
    // in the order of the looked-up keys, they would be read from all over memory. They stay in table
    // order rather than by key: the catalogue's own claims walk them in table order.
    if (rowVariants_.empty()) {
        rowVariants_.reserve(rows.size());
        for (const TableData::Row& row : rows) {
            rowVariants_.emplace_back(columns_.Read(row));
        }
    }
    return groups;
}

std::shared_ptr<TableLookup> TableLookups::For(const TableData& table)
{
    std::shared_ptr<TableLookup>& lookup = lookups_[table.Values().Rows.get()];
    if (!lookup) {
        lookup = std::make_shared<TableLookup>(table);
    }
    return lookup;
}

}
