// Completing a template record's sheet over the default format.
#include "templates/MergeSheetTemplate.h"

#include "sheet/SheetLayout.h"

namespace Tamsel {

using Orvane::Core::Json;

Json MergeSheetTemplate(const Json& record)
{
    Json format = Orvane::SheetComposition::SheetLayout::Default();
    const auto sheet = record.find("sheet");
    if (sheet != record.end() && sheet->is_object()) {
        for (const auto& [key, value] : sheet->items()) {
            const auto known = format.find(key);
            if (known != format.end()) {
                *known = value;
            }
        }
    }
    // The record names the format: a template copied and renamed keeps its sheet's old id and name.
    format["id"] = record.value("id", Json());
    format["name"] = record.value("name", Json());
    return format;
}

}
