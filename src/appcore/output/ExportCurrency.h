// Whether a label export still writes what the user asked for after its save dialog: the same
// label in the same load, the same barcode, and the tables it reads unchanged.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class ExportCurrency {
public:
    ExportCurrency() = delete;

    // What the export depends on at one moment.
    struct State {
        bool Open = false;
        std::uint64_t Generation = 0;
        // The selected element's id, for a barcode-only export.
        std::optional<std::string> Selected;
        bool UsesTables = false;
        std::vector<std::string> SourceIds;
        std::string Version;
        // Watched table id -> its problem text ("" for none).
        std::map<std::string, std::string> Problems;
    };

    // The whole label always reads its tables. One barcode reads them when the element exists and
    // is bound to a column, or its value holds the token of a column or marking-code field.
    static bool UsesTables(const Orvane::Core::Json& document, const std::optional<std::string>& barcodeId);

    // The label open in the same load with the same barcode; then without tables still none used,
    // with tables the same ids in the same order, the same version and each remembered watched
    // table's problem unchanged.
    static bool StillCurrent(const State& then, const State& now);
};

}
