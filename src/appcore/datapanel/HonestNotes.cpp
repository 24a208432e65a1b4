// The note group of products without free marking codes.
#include "appcore/datapanel/DataNotes.h"

#include "appcore/datapanel/GtinColumn.h"
#include "appcore/datapanel/NoteInputs.h"
#include "core/document/DocumentFields.h"
#include "core/text/Utf16.h"

#include <algorithm>
#include <unordered_map>

namespace Tamsel::PanelTexts {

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
        std::unordered_map<std::string, std::int64_t> counts;
        counts.reserve(table->Rows().size());
        for (std::size_t row = 0; row < table->Rows().size(); ++row) {
            const std::string gtin = RowGtin(*table, static_cast<std::int32_t>(row), gtinColumn);
            if (Orvane::Core::Utf16::Length(gtin) != 14) {
                continue;
            }
            auto count = counts.find(gtin);
            if (count == counts.end()) {
                count = counts.emplace(gtin, freeCodes(gtin)).first;
            }
            if (count->second == 0) {
                group.Rows.push_back({"Строка " + NoteInputs::RowNumber(*table, row) + " — GTIN " + gtin, static_cast<std::int32_t>(row)});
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
