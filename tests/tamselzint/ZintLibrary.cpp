// Opening the library, binding its exports, and reading renders back with zxing-cpp.
#include "ZintLibrary.h"

#include <ZXing/ReadBarcode.h>

#include <dlfcn.h>

#include <cmath>
#include <stdexcept>

namespace TamselZintTest {

namespace {

// zint's vector output spends two units on a module.
constexpr float kUnitsPerModule = 2.0f;

// Function is deduced from the field, whose type comes from the header's declaration, so no
// signature is written out here. dlsym returns an untyped pointer, so the compiler cannot notice a
// name paired with the wrong field.
template <typename Function>
void Bind(void* module, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(module, name));
    if (!function)
        throw std::runtime_error(std::string("libtamselzint.so has no export ") + name);
}

ZintLibrary Open()
{
    ZintLibrary library;
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the open
    // instead of a later call. RTLD_LOCAL keeps its names out of the global scope, so lookups go
    // through module.
    library.module = dlopen(ZQ_BIN_DIR "/libtamselzint.so", RTLD_NOW | RTLD_LOCAL);
    if (!library.module)
        throw std::runtime_error(dlerror());
    Bind(library.module, "ov_zint_encode", library.encode);
    Bind(library.module, "ov_zint_delete", library.remove);
    Bind(library.module, "ov_zint_status", library.status);
    Bind(library.module, "ov_zint_error", library.error);
    Bind(library.module, "ov_zint_text", library.text);
    Bind(library.module, "ov_zint_text_length", library.textLength);
    Bind(library.module, "ov_zint_rows", library.rows);
    Bind(library.module, "ov_zint_width", library.width);
    Bind(library.module, "ov_zint_height", library.height);
    Bind(library.module, "ov_zint_vector_width", library.vectorWidth);
    Bind(library.module, "ov_zint_vector_height", library.vectorHeight);
    Bind(library.module, "ov_zint_rectangle_count", library.rectangleCount);
    Bind(library.module, "ov_zint_rectangle", library.rectangle);
    Bind(library.module, "ov_zint_circle_count", library.circleCount);
    Bind(library.module, "ov_zint_circle", library.circle);
    Bind(library.module, "ov_zint_hexagon_count", library.hexagonCount);
    Bind(library.module, "ov_zint_hexagon", library.hexagon);
    return library;
}

}

const ZintLibrary& Zint()
{
    // Initialised once, even with several threads. If Open throws, nothing is stored and the next
    // call tries again.
    static const ZintLibrary library = Open();
    return library;
}

Encoding Encode(const Request& request)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.data.data());
    // The length goes along with the pointer, so data holding zero bytes is passed whole. The
    // literal 0 sits between option1 and option3, a setting Request has no field for.
    return Encoding(Zint().encode(request.symbology, bytes, static_cast<std::int32_t>(request.data.size()),
        request.inputMode, request.option1, 0, request.option3, request.outputOptions, request.height, request.eci));
}

std::vector<Rect> Rectangles(const ov_zint_handle* handle)
{
    std::vector<Rect> rects(static_cast<std::size_t>(Zint().rectangleCount(handle)));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        Rect& r = rects[i];
        // A result other than 1 throws, so a rectangle that was not filled in is never returned as
        // one at the origin.
        if (Zint().rectangle(handle, static_cast<std::int32_t>(i), &r.x, &r.y, &r.width, &r.height) != 1)
            throw std::runtime_error("rectangle " + std::to_string(i) + " is not readable");
    }
    return rects;
}

std::string BarModules(const ov_zint_handle* handle)
{
    std::string modules(static_cast<std::size_t>(std::lround(Zint().vectorWidth(handle) / kUnitsPerModule)), '0');
    for (const Rect& r : Rectangles(handle)) {
        const long first = std::lround(r.x / kUnitsPerModule);
        // The right edge is rounded as a position, not as a width, so touching bars meet without a
        // gap. With x 20 and width 4, first is 10 and last is 12, which sets modules 10 and 11.
        const long last = std::lround((r.x + r.width) / kUnitsPerModule);
        for (long m = first; m < last; ++m)
            modules.at(static_cast<std::size_t>(m)) = '1';
    }
    return modules;
}

std::string ReadBack(const ov_zint_handle* handle, const char* formats)
{
    // Two pixels per unit and two units per module give four pixels per module, so the bar at x 20
    // with width 4 covers pixel columns 40 to 47.
    constexpr float kPixelsPerUnit = 2.0f;
    const int width = static_cast<int>(std::lround(Zint().vectorWidth(handle) * kPixelsPerUnit));
    const int height = static_cast<int>(std::lround(Zint().vectorHeight(handle) * kPixelsPerUnit));
    std::vector<std::uint8_t> image(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 255);
    // Only rectangles are painted, black on the white image; circles and hexagons of a symbol do
    // not appear in it.
    for (const Rect& r : Rectangles(handle)) {
        const long left = std::lround(r.x * kPixelsPerUnit), right = std::lround((r.x + r.width) * kPixelsPerUnit);
        const long top = std::lround(r.y * kPixelsPerUnit), bottom = std::lround((r.y + r.height) * kPixelsPerUnit);
        for (long y = top; y < bottom; ++y)
            for (long x = left; x < right; ++x)
                image.at(static_cast<std::size_t>(y * width + x)) = 0;
    }
    // The reader is given a pointer to the pixels, not a copy, so image must stay alive through
    // this call.
    const ZXing::Result result = ZXing::ReadBarcode({image.data(), width, height, ZXing::ImageFormat::Lum},
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormatsFromString(formats)));
    if (!result.isValid())
        return "";
    return std::string(result.bytes().begin(), result.bytes().end());
}

}
