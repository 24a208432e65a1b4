// Labels of any number of objects of the kinds a product label mixes: texts, EAN-13 and QR codes,
// small pictures (16 at most) and one group, each object with values of its own, made the same on
// every run.
#pragma once

#include "support/DistinctValues.h"
#include "support/EditorLabels.h"
#include "support/Guids.h"

#include "core/json/Json.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace MixedObjectLabel {

using Orvane::Core::Json;

inline constexpr double WidthMM = 150;
inline constexpr double HeightMM = 100;
// The first few objects share a group.
inline constexpr int GroupedObjects = 4;
// A label's scene holds at most 16 pictures.
inline constexpr int Pictures = 16;

// Of every 20 objects: 10 texts, 4 EAN-13, 4 QR codes and 2 pictures; texts in the pictures' place
// once the label has its 16.
inline std::string KindOf(int n)
{
    const int place = n % 20;
    if (place >= 18) {
        return n < 20 * Pictures / 2 ? "image" : "text";
    }
    return place < 10 ? "text" : place < 14 ? "ean13" : "qr";
}

// A 48 × 48 picture of its own for every object: a gradient whose colours follow the number.
inline std::string PicturePng(int n)
{
    QImage pixels(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            pixels.setPixel(x, y, QColor((n * 37 + x * 5) % 256, (n * 91 + y * 5) % 256, (x + y + n) % 256).rgb());
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

inline Json Object(int n, double x, double y, double width, double height)
{
    const std::string kind = KindOf(n);
    if (kind == "text") {
        Json text = TestSupport::Text(n, x, y, width, height, "Сыр " + std::to_string(n));
        // At most half the cell high (1 mm = 72 / 25.4 pt).
        text["fontSizePt"] = std::min(8.0, std::floor(height * 0.5 * 72 / 25.4));
        return text;
    }
    if (kind == "image") {
        Json picture = TestSupport::Element(n, "image", x, y, std::min(width, height), std::min(width, height));
        picture["imageBase64"] = PicturePng(n);
        picture["imageMime"] = "image/png";
        return picture;
    }
    if (kind == "qr") {
        Json code = TestSupport::Barcode(n, kind, x, y, std::min(width, height), std::min(width, height));
        code["barcodeValue"] = "https://example.com/p/" + std::to_string(n);
        return code;
    }
    Json code = TestSupport::Barcode(n, kind, x, y, width, height);
    code["barcodeValue"] = DistinctValues::WithCheckDigit(DistinctValues::Padded(460000000000ULL + n, 12));
    return code;
}

// Cells about as wide as high.
inline int Columns(int count)
{
    return static_cast<int>(std::ceil(std::sqrt(count * WidthMM / HeightMM)));
}

// The first text from the label's middle cell on, the one the benchmarks drag and type into.
inline int MiddleText(int count)
{
    const int columns = Columns(count);
    const int rows = (count + columns - 1) / columns;
    int n = rows / 2 * columns + columns / 2 + 1;
    while (KindOf(n) != "text") {
        ++n;
    }
    return n;
}

// `count` objects (ids Guid(n), names "n" for n from 1) in a grid of cells over a 150 × 100 mm
// label; objects 2 to 5 form a group. MiddleText comes last, above every other object, so that a
// drag across its neighbours keeps hold of it.
inline Json Label(int count)
{
    const int columns = Columns(count);
    const int rows = (count + columns - 1) / columns;
    const double cellWidth = WidthMM / columns;
    const double cellHeight = HeightMM / rows;
    const double margin = std::min(cellWidth, cellHeight) * 0.1;
    const int middle = MiddleText(count);
    std::vector<Json> objects;
    Json last;
    for (int n = 1; n <= count; ++n) {
        Json object = Object(n, ((n - 1) % columns) * cellWidth + margin, ((n - 1) / columns) * cellHeight + margin,
            cellWidth - 2 * margin, cellHeight - 2 * margin);
        if (n >= 2 && n < 2 + GroupedObjects) {
            object["groupID"] = TestSupport::Guid(100000);
        }
        if (n == middle) {
            last = std::move(object);
        } else {
            objects.push_back(std::move(object));
        }
    }
    objects.push_back(std::move(last));
    return TestSupport::Label(WidthMM, HeightMM, objects);
}

}
