// EAN-13 and EAN-8 by their own ids keep their size whatever the length of the digits.
#include "ZintLibrary.h"

#include <gtest/gtest.h>

#include <zint.h>

#include <string>

namespace TamselZintTest {
namespace {

TEST(SeparateEan, SymbolHasTheSizeOfItsIdWithTheCheckDigitVerifiedOrAdded)
{
    struct Row {
        std::int32_t symbology;
        const char* data;
        const char* text;
        std::int32_t width; // EAN-13 95 modules, EAN-8 67, and a 2-digit add-on 7 + 20
    };
    const Row table[] = {
        {kBarcodeEan13, "5901234123457", "5901234123457", 95},
        {kBarcodeEan13, "590123412345", "5901234123457", 95},
        {kBarcodeEan13, "12345670", "0000123456708", 95}, // 8 digits make an EAN-8 under zint 2.11's one EAN id
        {kBarcodeEan13, "12345", "0000000123457", 95},    // and 5 digits an add-on alone
        {kBarcodeEan8, "12345670", "12345670", 67},       // and 8 digits an EAN-13
        {kBarcodeEan8, "1234567", "12345670", 67},
        {kBarcodeEan8, "12345", "00123457", 67},
        {kBarcodeEan8, "12345670+12", "12345670+12", 94},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.data);
        const Encoding e = Encode({.symbology = row.symbology, .data = row.data});
        EXPECT_EQ(Zint().status(e.get()), 0) << Zint().error(e.get());
        EXPECT_STREQ(Zint().text(e.get()), row.text);
        EXPECT_EQ(Zint().width(e.get()), row.width);
        const std::string text = row.text;
        const char* format = row.symbology == kBarcodeEan13 ? "EAN-13" : "EAN-8"; // EAN-13 with a leading 0 is UPC-A
        EXPECT_EQ(ReadBack(e.get(), format), text.substr(0, text.find('+')));
    }
}

TEST(SeparateEan, WrongCheckDigitTooManyDigitsAndOtherCharactersAreRefused)
{
    struct Row {
        std::int32_t symbology;
        const char* data;
        std::int32_t status;
        const char* message;
    };
    const Row table[] = {
        {kBarcodeEan8, "12345671", ZINT_ERROR_INVALID_CHECK, "expecting '0'"},
        {kBarcodeEan8, "123456789", ZINT_ERROR_TOO_LONG, "maximum 8"},
        {kBarcodeEan8, "123456789+12", ZINT_ERROR_TOO_LONG, "maximum 8"},
        {kBarcodeEan13, "59012341234570", ZINT_ERROR_TOO_LONG, "maximum 13"},
        {kBarcodeEan13, "59012A", ZINT_ERROR_INVALID_DATA, "Invalid character"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.data);
        const Encoding e = Encode({.symbology = row.symbology, .data = row.data});
        EXPECT_EQ(Zint().status(e.get()), row.status);
        EXPECT_NE(std::string(Zint().error(e.get())).find(row.message), std::string::npos) << Zint().error(e.get());
        EXPECT_EQ(Zint().rectangleCount(e.get()), 0);
    }
}

}
}
