// Which extra tables join onto a table, on which column, in which order, and the columns shown.
#include "data/joins/PlanJoins.h"

#include "data/joins/ColumnIdentity.h"
#include "data/joins/ColumnPairing.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_set>

namespace Tamsel::Joins {
namespace {

// Plans all joins from column names alone, before any row is matched. Two column plans grow side
// by side: one of all columns known so far, which decides what can join next, and one of the
// columns shown. Each round ChooseNext picks a waiting table and PlanJoins numbers it and adds its
// columns, which may give another table something to join on. SettleJoins must run last, because
// later joins can take over shown columns that earlier joins use for their key or supplier.
bool EveryColumnRecognised(const TableData& table)
{
    return std::all_of(table.Columns().begin(), table.Columns().end(),
        [](const std::string& header) { return ColumnIdentity(header) != ColumnRole::None; });
}

struct Choice {
    std::size_t Table;
    std::string Key;
};

// The next waiting table: every column recognised and joining on the article, else joining on
// the article, else joining at all.
std::optional<Choice> ChooseNext(const std::vector<ExtraTable>& extras, const std::vector<bool>& waiting,
    const std::vector<bool>& recognised, const std::vector<std::string>& planned)
{
    // An entry stays empty for a table already used or sharing no planned column, and the tiers
    // below read that as not joinable.
    std::vector<std::optional<std::string>> keys(extras.size());
    for (std::size_t t = 0; t < extras.size(); ++t) {
        if (waiting[t]) {
            keys[t] = JoinColumn(planned, extras[t].Table);
        }
    }
    const auto onArticle = [&](std::size_t t) { return keys[t] && ColumnIdentity(*keys[t]) == ColumnRole::Sku; };
    const std::function<bool(std::size_t)> tiers[] = {
        [&](std::size_t t) { return recognised[t] && onArticle(t); },
        onArticle,
        [&](std::size_t t) { return keys[t].has_value(); },
    };
    // The tier outranks the given order, which only decides within a tier. With table 0 joining on
    // a name, table 1 on the article with an unknown column and table 2 on the article with all
    // columns recognised, table 2 is chosen first, then 1, then 0, if their keys stay the same.
    for (const auto& qualifies : tiers) {
        for (std::size_t t = 0; t < extras.size(); ++t) {
            if (waiting[t] && qualifies(t)) {
                return Choice{t, *keys[t]};
            }
        }
    }
    return std::nullopt;
}

// Planning's last pass: columns taken over by later joins, the supplier's source and the key's source.
void SettleJoins(JoinPlan& plan, const ColumnPlan& full)
{
    std::vector<PriceJoin>& joins = plan.Joins;
    for (PriceJoin& join : joins) {
        // Find can be dereferenced because a name enters Added only after it was put into Shown.
        std::erase_if(join.Added, [&](const std::string& name) { return plan.Shown.Find(name)->Source != join.Number; });
        if (const std::optional<std::string> supplier = join.SupplierColumn()) {
            const JoinField* shown = plan.Shown.Find(*supplier);
            const JoinField* planned = full.Find(*supplier);
            // The shown column wins over the merely planned one. When both come from this join
            // itself, SupplierSource stays 0 and the join waits for no other table's supplier.
            if (shown != nullptr && shown->Source != join.Number) {
                join.SupplierSource = shown->Source;
            } else if (planned != nullptr && planned->Source != join.Number) {
                join.SupplierSource = planned->Source;
            }
        }
        const JoinField* shownKey = plan.Shown.Find(join.Key);
        if (shownKey == nullptr || *shownKey == join.KeyField) {
            continue;
        }
        // Follow whose key feeds whose; a chain that comes back here leaves the key field as it is.
        std::int32_t source = shownKey->Source;
        // If join 1's key is now shown from join 2 and join 2 takes its own key from the main
        // table, the chain is 2, 0 and join 1 may read from join 2. If join 2 takes its key from
        // join 1, the chain comes back to 1 and nothing changes, as each would wait for the
        // other's row. The step limit ends a loop among other joins that never reaches this one.
        for (std::size_t steps = 0; source != 0 && source != join.Number && steps <= joins.size(); ++steps) {
            source = source > 0 && static_cast<std::size_t>(source) <= joins.size()
                ? joins[static_cast<std::size_t>(source) - 1].KeyField.Source
                : join.Number;
        }
        if (source == 0) {
            join.KeyField = *shownKey;
        }
    }
}

}

JoinPlan PlanJoins(const TableData& main, const std::vector<std::string>& mainVisible,
    const std::vector<ExtraTable>& extras, TableLookups* lookups)
{
    ColumnPlan full;
    for (std::size_t i = 0; i < main.Columns().size(); ++i) {
        full.Add(main.Columns()[i], {.Source = 0, .Column = static_cast<std::int32_t>(i)});
    }
    JoinPlan plan;
    const std::unordered_set<std::string> mainShown(mainVisible.begin(), mainVisible.end());
    // Only main columns are planned at this point. Hidden ones stay out of Shown but remain in the
    // full plan, where they can still serve as join keys.
    for (const auto& [name, field] : full.Entries()) {
        if (mainShown.contains(name)) {
            plan.Shown.Add(name, field);
        }
    }
    std::vector<bool> waiting(extras.size(), true);
    std::vector<bool> recognised(extras.size());
    std::transform(extras.begin(), extras.end(), recognised.begin(),
        [](const ExtraTable& extra) { return EveryColumnRecognised(extra.Table); });
    // The names are read afresh each round: a table sharing nothing with the main table can join
    // once an earlier join has brought in a column it has. Each round uses up one table, so the
    // loop ends.
    while (const std::optional<Choice> choice = ChooseNext(extras, waiting, recognised, full.Names())) {
        const ExtraTable& extra = extras[choice->Table];
        waiting[choice->Table] = false;
        // Join n sits at index n - 1 of plan.Joins, and every Source above 0 is resolved that way,
        // so the list must not be reordered or thinned out afterwards.
        const auto number = static_cast<std::int32_t>(plan.Joins.size() + 1);
        const JoinField* shownKey = plan.Shown.Find(choice->Key);
        // The key is read from the column that is shown, if there is one, and only otherwise from
        // the hidden planned one.
        const JoinField keyField = shownKey != nullptr ? *shownKey : *full.Find(choice->Key);
        const std::int32_t keyIndex = MatchingColumn(extra.Table, choice->Key);
        const std::unordered_set<std::string> visible(extra.VisibleColumns.begin(), extra.VisibleColumns.end());
        std::vector<std::string> added;
        const TableData::Names& headers = extra.Table.Columns();
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const auto column = static_cast<std::int32_t>(i);
            const std::string& name = headers[i];
            const JoinField here{.Source = number, .Column = column};
            // The key column is already planned under choice->Key. It can still be shown from this
            // join below when it is visible and its name is not shown yet.
            if (column != keyIndex) {
                full.Add(name, here);
            }
            if (!visible.contains(name)) {
                continue;
            }
            const JoinField* shown = plan.Shown.Find(name);
            if (shown != nullptr) {
                // Only an earlier join's key column shown under its own name gives way.
                const bool earlierKey = column != keyIndex && shown->Source > 0
                    && shown->Column == plan.Joins[static_cast<std::size_t>(shown->Source) - 1].KeyIndex;
                if (!earlierKey) {
                    continue;
                }
                // The earlier join keeps this name in its Added until SettleJoins removes it.
                plan.Shown.Set(name, here);
            } else {
                plan.Shown.Add(name, here);
            }
            added.push_back(name);
        }
        plan.Joins.emplace_back(extra.Table, extra.Title, extra.Id, number, choice->Key, keyField, keyIndex,
            std::move(added), lookups != nullptr ? lookups->For(extra.Table) : nullptr);
    }
    SettleJoins(plan, full);
    return plan;
}

}
