// The labels a table gives an unattended print.
#include "appcore/autoprint/AutoPrintLabels.h"

#include "core/services/TamselError.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string>

namespace Tamsel {
namespace {

std::string Trimmed(const std::string& text)
{
    std::string trimmed;
    icu::UnicodeString::fromUTF8(text).trim().toUTF8String(trimmed);
    return trimmed;
}

std::string TrimmedLower(const std::string& text)
{
    std::string lower;
    // The root locale keeps the match independent of the machine's language: Turkish rules would
    // lower the "I" of "QUANTITY" to a dotless letter and the header would not be found.
    icu::UnicodeString::fromUTF8(text).trim().toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

bool QuantityHeader(const std::string& header)
{
    static const std::array<std::string, 6> names {"количество", "кол-во", "копий", "копии", "qty", "quantity"};
    return std::find(names.begin(), names.end(), TrimmedLower(header)) != names.end();
}

// Decimal digits only, at most 100,000.
std::optional<std::int32_t> Quantity(const std::string& cell)
{
    // The length is checked before the conversion: six digits give at most 999999, so std::stoi
    // cannot overflow. Leading zeros count towards the length, so "000005" is 5 while "0000005" is
    // refused.
    if (cell.empty() || cell.size() > 6 || !std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::int32_t value = std::stoi(cell);
    if (value > AutoPrintLabels::MostPerRow) {
        return std::nullopt;
    }
    return value;
}

}

// Each row gives quantity times copies: quantities 2, 0 and 3 with 2 copies give 4, 0 and 6, total
// 10. Copies must not be negative, because the limit checks rely on a total that only grows.
AutoPrintLabels AutoPrintLabels::Count(const AutoPrintTable& table, std::int32_t copies)
{
    const std::optional<std::size_t> quantityColumn = QuantityColumn(table);
    AutoPrintLabels labels;
    labels.perRow_.reserve(table.Rows.size());
    std::int64_t total = 0;
    for (std::size_t index = 0; index < table.Rows.size(); ++index) {
        std::int32_t quantity = 1;
        if (quantityColumn) {
            const std::vector<std::string>& row = table.Rows[index];
            // A row too short to reach the column counts as an empty cell and is refused. The
            // default of 1 applies only when the table has no quantity column at all.
            const std::string cell = *quantityColumn < row.size() ? Trimmed(row[*quantityColumn]) : std::string();
            const std::optional<std::int32_t> parsed = Quantity(cell);
            if (!parsed) {
                throw InvalidDataError("Строка " + std::to_string(index + 1)
                    + ": в «Количество» должно быть целое число от 0 до 100000, сейчас «" + cell + "».");
            }
            quantity = *parsed;
        }
        // The product is taken in 64 bits, as 100,000 times a large copy count would overflow 32.
        // The limit is checked before the narrowing below, so the stored count fits.
        const std::int64_t count = std::int64_t {quantity} * copies;
        total += count;
        if (total > MostLabels) {
            throw InvalidDataError("Больше 100 000 этикеток в одном файле. Разделите файл.");
        }
        // Rows with 0 labels are stored too, so an index here is also the row's index in the
        // table.
        labels.perRow_.push_back(static_cast<std::int32_t>(count));
    }
    // A table without rows ends here as well.
    if (total == 0) {
        throw InvalidDataError("Количество во всех строках — 0.");
    }
    labels.total_ = static_cast<std::int32_t>(total);
    return labels;
}

std::optional<std::size_t> AutoPrintLabels::QuantityColumn(const AutoPrintTable& table)
{
    // When several headers match, the leftmost column wins.
    const auto found = std::find_if(table.Columns.begin(), table.Columns.end(), QuantityHeader);
    if (found == table.Columns.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - table.Columns.begin());
}

std::vector<AutoPrintLabels::Remaining> AutoPrintLabels::After(std::int32_t skip) const
{
    std::vector<Remaining> remaining;
    for (std::size_t row = 0; row < perRow_.size(); ++row) {
        // The skip is used up row by row. With 4, 0 and 6 labels and a skip of 5, the first row
        // takes 4, the second has none to give or print, and the third takes 1 and is returned
        // with 5 left. A skip of the total or more returns nothing.
        const std::int32_t skipped = std::min(skip, perRow_[row]);
        skip -= skipped;
        if (perRow_[row] > skipped) {
            remaining.push_back({row, perRow_[row] - skipped});
        }
    }
    return remaining;
}

}
