// What the output tests of the main window share: a label with one EAN-13 of a known value, a
// label with a counter and a marking code, marking codes, and the symbol of a picture read back by
// zxing-cpp, an independent reader.
#pragma once

#include "support/EditorLabels.h"

#include "core/json/Json.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <string>
#include <vector>

namespace ShellOutputSupport {

using Orvane::Core::Json;

// The digits the label's EAN-13 carries, its check digit last.
inline constexpr const char* Ean13Digits = "4607012345677";
// The barcode's element id.
inline const std::string BarcodeId = TestSupport::Guid(2);

// "Кефир", 58 × 40 mm: a caption over an EAN-13 as the editor makes one, holding Ean13Digits.
inline Json Ean13Label()
{
    Json barcode = TestSupport::NewElement("ean13");
    barcode["id"] = BarcodeId;
    barcode["barcodeValue"] = Ean13Digits;
    barcode["xMM"] = 8;
    barcode["yMM"] = 12;
    Json document = TestSupport::Label(58, 40, {TestSupport::Text(1, 4, 2, 50, 8, "Кефир"), barcode});
    document["title"] = "Кефир";
    return document;
}

// `count` (at most 676) marking codes of the GTIN, their serials `serialStart` and two letters.
inline std::vector<std::string> MarkingCodes(const std::string& gtin, const std::string& serialStart, int count)
{
    std::vector<std::string> codes(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        std::string& code = codes[static_cast<std::size_t>(n)];
        code = "01" + gtin + "21" + serialStart;
        code.push_back(static_cast<char>('a' + n / 26));
        code.push_back(static_cast<char>('a' + n % 26));
        code.append("\x1d" "93Ab1c");
    }
    return codes;
}

// 58 × 40 mm: the counter "Номер" in a text beside a 22 mm Data Matrix of the marking-code field
// "Код" of the GTIN.
inline Json CodedLabel(const std::string& title, const std::string& gtin)
{
    Json matrix = TestSupport::NewElement("gs1DataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    matrix["barcodeValue"] = "{Код}";
    matrix["xMM"] = 30;
    matrix["yMM"] = 8;
    matrix["widthMM"] = 22;
    matrix["heightMM"] = 22;
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(2, 2, 4, 26, 10, "{Номер}"), matrix});
    label["title"] = title;
    label["variables"] = Json::array({{{"id", "3c1e2d4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"kind", "counter"}, {"name", "Номер"},
                                          {"start", 1}, {"step", 1}, {"digits", 4}},
        {{"id", "4d2f3e5a-6b7c-4d8e-9f0a-1b2c3d4e5f60"}, {"kind", "honestSign"}, {"name", "Код"}, {"gtin", gtin}}});
    return label;
}

// The text of the symbol of the format zxing-cpp finds in the picture, or "unreadable".
inline std::string ReadSymbol(const QImage& picture, ZXing::BarcodeFormat format)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
        static_cast<int>(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format));
    return result.isValid() ? result.text() : "unreadable";
}

}
