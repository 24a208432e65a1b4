// Fuzz target: a label's literal marking codes as the numbering reads them (`appcore/numbering`):
// the template that turns codes written into matrices or standing in pictures into variables, and
// the codes of pictures (`PictureMarks`, through the same picture limits). The first byte holds the
// flags (bit 0: a background picture, bit 1: the label fill covers it, bit 7: the pictures repeated
// into thousands); the rest is split at 0xFF into elements whose first byte picks the kind (a GS1 or
// plain Data Matrix, hidden or shown, a picture of broken Base64, a PNG whose text after its end is
// what its "symbols" decode to, a text) and whose other bytes are its value. It aborts unless the
// template is made or refused with the numbering's Russian texts, each variable it adds names a
// fixed code that is a marking code in its printed form, no shown matrix of the template still
// shows a code, and a picture read again gives the same codes.
#include "appcore/codes/HonestCodeRules.h"
#include "appcore/numbering/LabelMarks.h"
#include "appcore/numbering/LiteralTemplate.h"
#include "appcore/numbering/PictureMarks.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/scene/pictures/RasterImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::Json;

const std::vector<unsigned char>& SmallPng()
{
    static const std::vector<unsigned char> png = [] {
        Orvane::Rendering::RasterImage raster(2, 2);
        return Orvane::Rendering::PngWriter::Encode(raster, true);
    }();
    return png;
}

// What the program's reader would give for the bytes: here the lines standing after the PNG.
std::vector<std::string> ReadAfterPng(std::span<const unsigned char> bytes)
{
    if (bytes.size() < SmallPng().size()) {
        throw Tamsel::InvalidDataError("Страница PDF не прочитана.");
    }
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = SmallPng().size(); at < bytes.size(); ++at) {
        if (bytes[at] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(bytes[at]));
        }
    }
    lines.push_back(line);
    return lines;
}

std::string Picture(std::string_view after)
{
    std::vector<unsigned char> bytes = SmallPng();
    bytes.insert(bytes.end(), after.begin(), after.end());
    return Orvane::Core::Base64::Encode(bytes);
}

Json Element(std::uint8_t kind, std::string value, std::size_t index)
{
    Json element {{"id", "e" + std::to_string(index)}, {"hidden", false}};
    switch ((kind & 0x7F) % 7) {
    case 0:
    case 1:
    case 2:
        element["kind"] = (kind & 0x7F) % 7 == 1 ? "dataMatrix" : "gs1DataMatrix";
        element["hidden"] = (kind & 0x7F) % 7 == 2;
        element["barcodeValue"] = std::move(value);
        break;
    case 3:
        element["kind"] = "image";
        element["imageBase64"] = std::move(value);
        break;
    case 4:
        element["kind"] = "image";
        element["imageBase64"] = Picture(value);
        break;
    case 5:
        element["kind"] = "ziverFill";
        element["fill"] = {{"r", 255}, {"g", 255}, {"b", 255}, {"a", kind & 0x80 ? 255 : 128}};
        break;
    default:
        element["kind"] = "text";
        element["text"] = std::move(value);
    }
    return element;
}

Json LabelOf(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t flags = data[0];
    Json elements = Json::array();
    std::string background;
    std::size_t start = 1;
    for (std::size_t at = 1; at <= size; ++at) {
        if (at == size || data[at] == 0xFF) {
            if (at > start) {
                std::string value(reinterpret_cast<const char*>(data) + start + 1, at - start - 1);
                if ((flags & 1) && background.empty()) {
                    background = Picture(value);
                }
                elements.push_back(Element(data[start], std::move(value), elements.size()));
            }
            start = at + 1;
        }
    }
    if (flags & 0x80) {
        // Thousands of distinct pictures: more than the picture cache keeps.
        const std::size_t given = elements.size();
        for (std::size_t copy = 0; copy < 2000 && given > 0; ++copy) {
            Json element = elements[copy % given];
            if (element.value("kind", "") == "image") {
                element["id"] = "copy" + std::to_string(copy);
                element["imageBase64"] = Picture(std::to_string(copy) + "\n" + element.value("imageBase64", ""));
                elements.push_back(std::move(element));
            }
        }
    }
    Json label {{"id", "label"}, {"elements", std::move(elements)}};
    if (!background.empty()) {
        label["backgroundImageBase64"] = background;
    }
    return label;
}

bool OwnRefusal(std::string_view message)
{
    // The numbering's and the code rules' texts are Russian: they hold Cyrillic letters.
    return message.find('\xD0') != std::string_view::npos || message.find('\xD1') != std::string_view::npos;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const Tamsel::PictureMarks pictures(ReadAfterPng);
    const Tamsel::LabelMarks marks(pictures);
    const auto document = std::make_shared<const Json>(LabelOf(data, size));
    Tamsel::LiteralTemplate made;
    try {
        made = Tamsel::LiteralTemplate::Of(document, marks);
    } catch (const Tamsel::InvalidDataError& refused) {
        if (!OwnRefusal(refused.what())) {
            std::fprintf(stderr, "refused with: %s\n", refused.what());
            std::abort();
        }
        return 0;
    }
    for (const auto& [id, code] : made.Fixed) {
        const auto printed = Tamsel::HonestCodeRules::OutputCode(code);
        if (!printed || printed->Text != code) {
            std::abort();
        }
    }
    const Json& templateDocument = *made.Document;
    // Every variable added names a fixed code, and every fixed code has its variable. Two forms
    // of one code (one key) in one picture share an id, so the counts alone may differ.
    const std::size_t before = document->value("variables", Json::array()).size();
    const Json added = templateDocument.value("variables", Json::array());
    std::set<std::string, std::less<>> ids;
    for (std::size_t index = before; index < added.size(); ++index) {
        ids.insert(added[index].value("id", ""));
    }
    for (const auto& [id, code] : made.Fixed) {
        if (!ids.contains(id)) {
            std::abort();
        }
    }
    if (ids.size() != made.Fixed.size()) {
        std::abort();
    }
    for (const Json& element : templateDocument.at("elements")) {
        const std::string kind = element.value("kind", "");
        if ((kind == "gs1DataMatrix" || kind == "dataMatrix") && !element.value("hidden", false)) {
            const std::string value = element.value("barcodeValue", "");
            // A matrix that showed a code now names a variable of the template.
            if (Tamsel::HonestCodeRules::OutputCode(value)) {
                std::abort();
            }
        }
        if (kind == "image") {
            const std::string picture = element.value("imageBase64", "");
            if (pictures.Codes(picture) != pictures.Codes(picture)) {
                std::abort();
            }
        }
    }
    return 0;
}
