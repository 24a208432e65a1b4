// The sample content and the recommended module of every barcode kind.
#include "barcode/BarcodeRules.h"

#include "core/document/DocumentValues.h"

#include <algorithm>
#include <array>
#include <span>

namespace Orvane::Barcode {
namespace {

// Supplies the starting content and module width for a barcode kind from two fixed tables. Sample
// and RecommendedModule both search their table with FindKind and, when the kind has no row,
// choose a matrix or linear default. The tables are independent, so a kind can have a row in one
// and use the default in the other, as code39 does.
struct KindSample {
    std::string_view Kind;
    std::string_view Sample;
};

// The row count is part of the type: raise it with each added row. Too many rows do not compile,
// while too few leave entries with an empty kind.
constexpr std::array<KindSample, 29> Samples = {{
    {"intelligentMail", "01234567094987654321"},
    {"gs1DataMatrix", "(01)04600000000008(21)ABC123(93)Ab1c"},
    {"dbarExpanded", "(01)09501101530003(10)AB12"},
    {"dbarOmni", "0950110153000"},
    {"dbarLimited", "0950110153000"},
    {"pharmacode", "12345"},
    {"postnet", "12345"},
    {"qrMicro", "12345"},
    {"japanPost", "1234567AB123"},
    {"code128C", "123456"},
    {"code128B", "Abc123"},
    {"code128A", "ABC123"},
    {"code39", "ABC123"},
    {"code93", "ABC123"},
    {"codabar", "A123456A"},
    {"gs1128", "(01)09501101530003"},
    {"sscc18", "12345678901234567"},
    {"planet", "12345678901"},
    {"gtin14", "12345678901231"},
    {"ean13", "5901234123457"},
    {"upca", "123456789012"},
    {"upce", "01234565"},
    {"isbn", "978-0-306-40615-7"},
    {"issn", "0317-8471"},
    {"ean8", "12345670"},
    {"pzn8", "1234567"},
    {"fimA", "A"},
    {"fimB", "B"},
    {"fimC", "C"},
}};
constexpr std::string_view MatrixSample = "Ziver Quorin";
constexpr std::string_view LinearSample = "123456";

struct KindModule {
    std::string_view Kind;
    double ModuleMM;
};

constexpr std::array<KindModule, 19> Modules = {{
    {"ean13", 0.264},
    {"ean8", 0.264},
    {"upca", 0.264},
    {"upce", 0.264},
    {"isbn", 0.264},
    {"issn", 0.264},
    {"dbarOmni", 0.264},
    {"dbarLimited", 0.264},
    {"dbarExpanded", 0.264},
    {"postnet", 0.38},
    {"planet", 0.38},
    {"intelligentMail", 0.38},
    {"japanPost", 0.38},
    {"fimA", 0.38},
    {"fimB", 0.38},
    {"fimC", 0.38},
    {"gtin14", 0.495},
    {"sscc18", 0.25},
    {"gs1128", 0.25},
}};
constexpr double MatrixModuleMM = 0.2;
constexpr double LinearModuleMM = 0.19;

// Returns the first row whose kind matches exactly, including case, or null. The pointer stays
// valid because the rows are static tables. Callers name Row explicitly, since it cannot be
// deduced from a std::array.
template <class Row>
const Row* FindKind(std::span<const Row> rows, std::string_view kind)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [kind](const Row& row) { return row.Kind == kind; });
    return found == rows.end() ? nullptr : &*found;
}

}

std::string BarcodeRules::Sample(std::string_view kind)
{
    if (const KindSample* row = FindKind<KindSample>(Samples, kind)) {
        return std::string(row->Sample);
    }
    // An unknown kind is no error; it gets a default like any kind without a row.
    return std::string(Core::DocumentValues::Matrix(kind) ? MatrixSample : LinearSample);
}

double BarcodeRules::RecommendedModule(std::string_view kind)
{
    if (const KindModule* row = FindKind<KindModule>(Modules, kind)) {
        return row->ModuleMM;
    }
    return Core::DocumentValues::Matrix(kind) ? MatrixModuleMM : LinearModuleMM;
}

}
