// The six kinds of document variables: their keys and their date or time formats, as one table.
#include "core/fields/FieldKinds.h"

#include <array>

namespace Orvane::Core {

namespace {

using namespace std::string_view_literals;

// The table below holds spans, which do not own their items, so these arrays must have static
// storage as they do here.
constexpr std::array DatedKeys = {"id"sv, "name"sv, "kind"sv, "format"sv};
constexpr std::array BestBeforeKeys = {"id"sv, "name"sv, "kind"sv, "format"sv, "offsetAmount"sv, "offsetUnit"sv};
constexpr std::array CounterKeys = {"id"sv, "name"sv, "kind"sv, "start"sv, "step"sv, "digits"sv};
constexpr std::array ColumnKeys = {"id"sv, "name"sv, "kind"sv, "column"sv, "sample"sv};
constexpr std::array HonestSignKeys = {"id"sv, "name"sv, "kind"sv, "gtin"sv};
constexpr std::array HonestSignFlags = {"remark"sv, "requiredMatrix"sv};

// The order is part of the data: it is the order in which the formats are offered.
constexpr std::array DateFormats = {
    "dd.MM.yyyy"sv, "dd.MM.yy"sv, "d MMMM yyyy"sv, "MM.yyyy"sv, "yyyy-MM-dd"sv, "yyMMdd"sv};
constexpr std::array TimeFormats = {"HH:mm"sv, "HH:mm:ss"sv};

// Each row gives name, required keys, flags and formats. A new kind needs a row here and a larger
// array size.
const std::array<FieldKind, 6> Kinds = {{
    {"printDate", DatedKeys, {}, DateFormats},
    {"printTime", DatedKeys, {}, TimeFormats},
    {"bestBefore", BestBeforeKeys, {}, DateFormats},
    {"counter", CounterKeys, {}, {}},
    {"column", ColumnKeys, {}, {}},
    {"honestSign", HonestSignKeys, HonestSignFlags, {}},
}};

}

const FieldKind* FieldKinds::Find(std::string_view kind)
{
    // A plain scan is enough for six rows. The returned pointer leads into the static table, so
    // callers neither free it nor outlive it in normal use.
    for (const auto& entry : Kinds) {
        if (entry.name == kind) {
            return &entry;
        }
    }
    return nullptr;
}

}
