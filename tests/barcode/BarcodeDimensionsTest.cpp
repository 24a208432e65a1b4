// Retail base, retail height and caption source of the barcode kinds.
#include "barcode/BarcodeDimensions.h"

#include "core/document/DocumentValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Barcode::BarcodeDimensions;

// Checks how a kind maps to its retail base and fixed height, and which kinds take their caption
// from the encoded symbol. Both lookups are pinned by tables of literal names, including near
// misses in letter case.
TEST(BarcodeDimensionsTest, RetailBaseAndHeight)
{
    struct Row {
        const char* kind;
        const char* base;
        // Zero means the kind has no retail height, as for gtin14 and for an empty kind.
        double height;
    };
    const Row rows[] = {
        {"ean8", "ean8", 18.23},
        {"ean13", "ean13", 22.85},
        {"upca", "upca", 22.85},
        {"upce", "upce", 22.85},
        {"isbn", "ean13", 22.85},
        {"issn", "ean13", 22.85},
        {"code128", "code128", 0},
        {"qr", "qr", 0},
        {"gtin14", "gtin14", 0},
        // Kinds compare exactly.
        {"EAN13", "EAN13", 0},
        {"Isbn", "Isbn", 0},
        {"", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(BarcodeDimensions::RetailBase(row.kind), row.base);
        EXPECT_EQ(BarcodeDimensions::RetailHeight(row.kind), row.height);
    }
}

TEST(BarcodeDimensionsTest, CaptionFromSymbolOnlyForSixKinds)
{
    // Counting over the document's whole kind list catches a seventh kind that the six names below
    // would miss; the names in turn catch one kind swapped for another.
    int count = 0;
    for (const std::string_view kind : Orvane::Core::DocumentValues::BarcodeKinds) {
        count += BarcodeDimensions::CaptionFromSymbol(kind) ? 1 : 0;
    }
    EXPECT_EQ(count, 6);
    for (const char* kind : {"sscc18", "dbarOmni", "dbarLimited", "gtin14", "code39", "interleaved2of5"}) {
        EXPECT_TRUE(BarcodeDimensions::CaptionFromSymbol(kind)) << kind;
    }
    EXPECT_FALSE(BarcodeDimensions::CaptionFromSymbol("Code39"));
    EXPECT_FALSE(BarcodeDimensions::CaptionFromSymbol("ean13"));
}

}
