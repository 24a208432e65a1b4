// Fuzz target: the built-in template catalogue's read (`templates`) and the sheet templates printing
// takes from it (`appcore/printwindow`). The bytes are the catalogue: it must give object records
// or the catalogue's refusal or a JSON failure; every sheet record must complete into a format
// with all the default's keys, and the template in use must give a capacity and a geometry of at
// least one cell of at least 1 mm.
#include "appcore/printwindow/SheetTemplates.h"
#include "core/services/TamselError.h"
#include "sheet/SheetLayout.h"
#include "templates/MergeSheetTemplate.h"
#include "templates/TemplateLibrary.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Orvane::Core::Json;
    std::vector<Json> records;
    try {
        records = Tamsel::TemplateLibrary::ReadCatalogue(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const Tamsel::InvalidDataError& failure) {
        if (std::strcmp(failure.what(), Tamsel::TemplateLibrary::DamagedCatalogue) != 0) {
            std::abort();
        }
        return 0;
    } catch (const Tamsel::JsonParseError&) {
        return 0;
    }
    static const Json defaults = Orvane::SheetComposition::SheetLayout::Default();
    for (const Json& record : records) {
        if (!record.is_object()) {
            std::abort();
        }
        const Json format = Tamsel::MergeSheetTemplate(record);
        if (format.size() != defaults.size()) {
            std::abort();
        }
    }
    for (const Json& sheet : Tamsel::SheetTemplates(records)) {
        const auto geometry = Tamsel::SheetGeometry(sheet);
        if (Tamsel::SheetCapacity(sheet) < 1 || geometry.columns < 1 || geometry.rows < 1 || !(geometry.cellWidth >= 1)
            || !(geometry.cellHeight >= 1)) {
            std::abort();
        }
    }
    const auto inUse = Tamsel::PrintSheetTemplate(records);
    if (inUse.has_value() == Tamsel::SheetTemplates(records).empty()) {
        std::abort();
    }
    return 0;
}
