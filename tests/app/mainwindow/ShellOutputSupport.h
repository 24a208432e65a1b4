// What the output tests of the main window share: a label with one EAN-13 of a known value, and
// the symbol of a picture read back by zxing-cpp, an independent reader.
#pragma once

#include "support/EditorLabels.h"

#include "core/json/Json.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <string>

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
