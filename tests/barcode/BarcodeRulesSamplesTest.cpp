// Sample contents and recommended modules of the barcode kinds.
#include "barcode/BarcodeRules.h"

#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Barcode::BarcodeRules;
using Orvane::Core::Json;

TEST(BarcodeRulesSamplesTest, SampleContents)
{
    struct Row {
        const char* kind;
        const char* sample;
    };
    // Samples differ in form as well as content: the GS1 one carries its identifiers in brackets,
    // and the ISBN and ISSN ones keep their hyphens.
    const Row rows[] = {
        {"qr", "Ziver Quorin"},
        {"aztec", "Ziver Quorin"},
        {"qrMicro", "12345"},
        {"gs1DataMatrix", "(01)04600000000008(21)ABC123(93)Ab1c"},
        {"code128", "123456"},
        {"msi", "123456"},
        {"opc", "123456"},
        {"fimA", "A"},
        {"fimB", "B"},
        {"fimC", "C"},
        {"dbarLimited", "0950110153000"},
        {"isbn", "978-0-306-40615-7"},
        {"issn", "0317-8471"},
        {"upce", "01234565"},
        // Kinds compare exactly: an unknown spelling is "any other kind".
        {"QR", "123456"},
        {"Ean13", "123456"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BarcodeRules::Sample(row.kind), row.sample) << row.kind;
    }
}

TEST(BarcodeRulesSamplesTest, RecommendedModules)
{
    struct Row {
        const char* kind;
        double module;
    };
    // "DataMatrix" with a capital D gets 0.19 like code128 and not the 0.2 of the matrix kinds,
    // because an unknown spelling falls to the default.
    const Row rows[] = {
        {"ean13", 0.264},
        {"issn", 0.264},
        {"dbarExpanded", 0.264},
        {"postnet", 0.38},
        {"fimC", 0.38},
        {"gtin14", 0.495},
        {"sscc18", 0.25},
        {"gs1128", 0.25},
        {"qr", 0.2},
        {"gs1DataMatrix", 0.2},
        {"pdf417", 0.2},
        {"code128", 0.19},
        {"pzn8", 0.19},
        {"opc", 0.19},
        {"DataMatrix", 0.19},
    };
    for (const Row& row : rows) {
        // Exact comparison of doubles works because both sides are expected to be the same
        // constants; a value computed at run time could differ in its last bit.
        EXPECT_EQ(BarcodeRules::RecommendedModule(row.kind), row.module) << row.kind;
    }
}

// New elements start from the sample: each must encode under its kind with the real library.
TEST(BarcodeRulesSamplesTest, EverySampleEncodes)
{
    // Walks the document format's own list of kinds, so a kind added there without a sample that
    // encodes fails here.
    for (const std::string_view kind : Orvane::Core::DocumentValues::BarcodeKinds) {
        // The kind is a string_view, so it is copied into a string for the JSON value.
        const Json element = {{"kind", std::string(kind)}, {"barcodeValue", BarcodeRules::Sample(kind)},
            {"barcodeBarWidthMM", BarcodeRules::RecommendedModule(kind)}, {"widthMM", 40}, {"heightMM", 30}};
        if (kind == "opc") {
            // The document format keeps the kind; the encoder has no OPC.
            EXPECT_THROW(BarcodeRules::Encode(element), Tamsel::TamselError);
            // There is no record to inspect once the encoder has refused the kind.
            continue;
        }
        // Catching inside the loop reports the failing kind with its code and field, then goes on
        // to the remaining kinds.
        try {
            const auto record = BarcodeRules::Encode(element);
            EXPECT_GT(record.EngineWidth(), 0) << kind;
            // Not throwing isn't enough: the record must also carry status 0.
            EXPECT_EQ(record.Status(), 0) << kind;
        } catch (const Tamsel::TamselError& error) {
            ADD_FAILURE() << kind << ": " << error.Code() << " " << error.Field();
        }
    }
}

}
