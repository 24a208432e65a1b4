// The note group of products without free marking codes.
#include "appcore/datapanel/DataNotes.h"

#include "appcore/datapanel/GtinColumn.h"
#include "appcore/datapanel/NoteInputs.h"
#include "core/document/DocumentFields.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <string_view>

namespace Tamsel::PanelTexts {

// Builds the single group of products whose free-code count is 0, or nothing when there is none.
// Without a table or a GTIN column, the GTINs come from the label's marking-code fields and each
// entry stands for all rows. With such a column, each row gives its own GTIN through RowGtin and
// gets its own entry. Either way freeCodes is asked about GTINs 14 characters long only.
std::vector<DataNoteGroup> HonestNoteGroups(const Orvane::Core::Json& document, const TableData* table, const FreeCodeCount& freeCodes)
{
    using Orvane::Core::DocumentFields;
    const std::int32_t gtinColumn = table != nullptr ? TableGtinIndex(*table) : -1;
    DataNoteGroup group {.Kind = "nofree",
        .Error = true,
        .Title = "Нет свободных кодов",
        .Explain = "Для этих товаров на этом компьютере не осталось свободных кодов «Честного знака». Загрузите коды."};
    if (gtinColumn < 0) {
        std::vector<std::string> gtins;
        for (const Orvane::Core::Json& variable : DocumentFields::List(document)) {
            std::string gtin(DocumentFields::IsHonestSign(variable) ? NoteInputs::Member(variable, "gtin") : std::string_view());
            // Two fields with the same GTIN give one question and one entry.
            if (Orvane::Core::Utf16::Length(gtin) == 14 && std::find(gtins.begin(), gtins.end(), gtin) == gtins.end()) {
                gtins.push_back(std::move(gtin));
            }
        }
        for (const std::string& gtin : gtins) {
            if (freeCodes(gtin) == 0) {
                group.Rows.push_back({"Все строки — GTIN " + gtin, -1});
            }
        }
    } else {
        const std::size_t rows = table->Rows().size();
        std::vector<std::string> gtins(rows);
        // These views point into the strings of `gtins`, which is therefore sized up front and
        // must not grow or change once they are taken. Rows without a 14-character GTIN keep an
        // empty view.
        std::vector<std::string_view> valid(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            gtins[row] = RowGtin(*table, static_cast<std::int32_t>(row), gtinColumn);
            if (Orvane::Core::Utf16::Length(gtins[row]) == 14) {
                valid[row] = gtins[row];
            }
        }
        // The count asked once per distinct GTIN, at its first row.
        const std::vector<std::int32_t> first = NoteInputs::FirstEqual(valid);
        // -1 marks a count not asked yet, as 0 is a real answer.
        std::vector<std::int64_t> counts(rows, -1);
        for (std::size_t row = 0; row < rows; ++row) {
            if (first[row] < 0) {
                continue;
            }
            // Rows of one GTIN share the slot of its first row: if rows 0 and 4 are equal, row 4
            // reads counts[0] and freeCodes is not called again. Both rows still get their own
            // entry when the count is 0.
            std::int64_t& count = counts[static_cast<std::size_t>(first[row])];
            if (count < 0) {
                count = freeCodes(gtins[row]);
            }
            if (count == 0) {
                group.Rows.push_back({"Строка " + NoteInputs::RowNumber(*table, row) + " — GTIN " + gtins[row], static_cast<std::int32_t>(row)});
            }
        }
        group.Columns.push_back(table->Columns()[static_cast<std::size_t>(gtinColumn)]);
    }
    if (group.Rows.empty()) {
        return {};
    }
    return {std::move(group)};
}

}
