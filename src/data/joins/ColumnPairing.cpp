// Pairing a column name of one table with a column of another: by header, card kind or role.
#include "data/joins/ColumnPairing.h"

#include "core/text/InvariantCase.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/JoinValue.h"

#include <array>
#include <unordered_set>

namespace Tamsel::Joins {
namespace {

// Decides which columns of two tables stand for the same thing: equal headers first, then equal
// roles, where card columns must also agree on their reduced header. MatchingColumn goes from one
// name to a column index, and JoinColumn picks from several names the one best suited to join on.
// Both apply the same tests, so a name that JoinColumn returns for a table also has a
// MatchingColumn in it.
std::string Folded(std::string_view text)
{
    return Orvane::Core::InvariantCase::Fold(Trimmed(text));
}

// Lower is preferred; names of equal preference keep the given order.
int Preference(ColumnRole role)
{
    switch (role) {
    case ColumnRole::Sku: return 0;
    case ColumnRole::Card: return 1;
    case ColumnRole::Name: return 2;
    case ColumnRole::None:
    case ColumnRole::Supplier: return 3;
    case ColumnRole::Size:
    case ColumnRole::Color: return 4;
    case ColumnRole::Barcode: return 5;
    case ColumnRole::Marketplace: return 6;
    }
    return 6;
}

}

std::int32_t MatchingColumn(const TableData& table, std::string_view name)
{
    const TableData::Names& headers = table.Columns();
    const std::string wanted = Folded(name);
    // The headers are searched to the end before roles are tried, so an exact header wins over an
    // earlier synonym: for "SKU" among "артикул", "sku" the result is 1, not 0.
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (Folded(headers[i]) == wanted) {
            return static_cast<std::int32_t>(i);
        }
    }
    const ColumnRole role = ColumnIdentity(name);
    if (role == ColumnRole::None) {
        return -1;
    }
    // Sharing the card role is not enough: "nmid" pairs with "nm_id" (both "NMID") but not with
    // "product id" ("PRODUCTID").
    const std::string card = role == ColumnRole::Card ? CardHeader(name) : std::string();
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (ColumnIdentity(headers[i]) == role && (role != ColumnRole::Card || CardHeader(headers[i]) == card)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::optional<std::string> JoinColumn(const std::vector<std::string>& names, const TableData& table)
{
    std::unordered_set<std::string> headers;
    std::unordered_set<std::string> cardKinds;
    // Indexed by the value of ColumnRole, None included, so the size must grow with the
    // enumeration.
    std::array<bool, 9> roles{};
    for (const std::string& header : table.Columns()) {
        headers.insert(Folded(header));
        const ColumnRole role = ColumnIdentity(header);
        roles[static_cast<std::size_t>(role)] = true;
        if (role == ColumnRole::Card) {
            cardKinds.insert(CardHeader(header));
        }
    }
    const std::string* chosen = nullptr;
    int chosenPreference = 0;
    for (const std::string& name : names) {
        const ColumnRole role = ColumnIdentity(name);
        // An unrecognised name can match by header alone: two headers without a role have nothing
        // in common, even though the None slot may be set.
        const bool matches = headers.contains(Folded(name))
            || (role == ColumnRole::Card ? cardKinds.contains(CardHeader(name))
                                         : role != ColumnRole::None && roles[static_cast<std::size_t>(role)]);
        const int preference = Preference(role);
        // The strict comparison keeps the earlier of two equally preferred names. If "barcode",
        // "name" and "sku" all match, the choice moves from 5 to 2 to 0 and ends at "sku".
        if (matches && (chosen == nullptr || preference < chosenPreference)) {
            chosen = &name;
            chosenPreference = preference;
        }
    }
    return chosen == nullptr ? std::nullopt : std::optional<std::string>(*chosen);
}

}
