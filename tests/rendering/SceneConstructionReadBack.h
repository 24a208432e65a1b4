// Symbols read back by zxing-cpp, an independent reader, from the PNG that scene drawing makes.
#pragma once

#include <ZXing/ReadBarcode.h>
#include <png.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ConstructionTests {

struct ReadBack {
    // zxing's text in UTF-8 ("unreadable" when nothing was found).
    std::string text;
    // zxing's name of the format ("EAN-13").
    std::string format;
    friend bool operator==(const ReadBack&, const ReadBack&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ReadBack& read)
{
    return out << read.format << " " << read.text;
}

// The PNG in grey levels, as a scanner sees it, read for the given formats.
inline ReadBack ReadPng(const std::vector<unsigned char>& png, ZXing::BarcodeFormats formats)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        throw std::runtime_error(image.message);
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> gray(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
    }
    const ZXing::ImageView view(gray.data(), int(image.width), int(image.height), ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setReturnCodabarStartEnd(true);
    hints.setFormats(formats);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        return {"unreadable", ""};
    }
    return {result.text(), ZXing::ToString(result.format())};
}

// The symbol of the picture, of any format.
inline ReadBack ReadOne(const std::vector<unsigned char>& png)
{
    return ReadPng(png, ZXing::BarcodeFormat::Any);
}

// The symbol of that format among others ("EAN-13").
inline ReadBack ReadFormat(const std::vector<unsigned char>& png, const std::string& format)
{
    return ReadPng(png, ZXing::BarcodeFormatFromString(format));
}

}
