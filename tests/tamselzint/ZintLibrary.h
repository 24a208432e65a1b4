// The barcode library as the program reaches it: opened by name from the binary folder, each export bound with dlsym.
#pragma once

#include "ZintExports.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TamselZintTest {

struct ZintLibrary {
    void* module = nullptr;
    decltype(&ov_zint_encode) encode = nullptr;
    decltype(&ov_zint_delete) remove = nullptr;
    decltype(&ov_zint_status) status = nullptr;
    decltype(&ov_zint_error) error = nullptr;
    decltype(&ov_zint_text) text = nullptr;
    decltype(&ov_zint_text_length) textLength = nullptr;
    decltype(&ov_zint_rows) rows = nullptr;
    decltype(&ov_zint_width) width = nullptr;
    decltype(&ov_zint_height) height = nullptr;
    decltype(&ov_zint_vector_width) vectorWidth = nullptr;
    decltype(&ov_zint_vector_height) vectorHeight = nullptr;
    decltype(&ov_zint_rectangle_count) rectangleCount = nullptr;
    decltype(&ov_zint_rectangle) rectangle = nullptr;
    decltype(&ov_zint_circle_count) circleCount = nullptr;
    decltype(&ov_zint_circle) circle = nullptr;
    decltype(&ov_zint_hexagon_count) hexagonCount = nullptr;
    decltype(&ov_zint_hexagon) hexagon = nullptr;
};

// Opened at the first use and kept for the whole test program, as the program keeps its binding.
const ZintLibrary& Zint();

struct HandleDeleter {
    void operator()(ov_zint_handle* handle) const { Zint().remove(handle); }
};
using Encoding = std::unique_ptr<ov_zint_handle, HandleDeleter>;

// zint's own numbers, as callers pass them.
constexpr std::int32_t kQuietZonesCompliantHeight = 0x2800;
constexpr std::int32_t kBarcodeEan8 = 10;
constexpr std::int32_t kBarcodeEan13 = 15;
constexpr std::int32_t kExtraEscapeMode = 0x0100;

struct Request {
    std::int32_t symbology = 0;
    std::string data;
    std::int32_t inputMode = 0;
    std::int32_t option1 = 0;
    std::int32_t option3 = 0;
    std::int32_t outputOptions = kQuietZonesCompliantHeight;
    float height = 0.0f;
    std::int32_t eci = 0;
};

Encoding Encode(const Request& request);

struct Rect {
    float x, y, width, height;
};
std::vector<Rect> Rectangles(const ov_zint_handle* handle);

// The bars of a one-row symbol as '1' and '0' per module, quiet zones included.
std::string BarModules(const ov_zint_handle* handle);

// The render read back by zxing-cpp, limited to the formats named (zxing-cpp's names, "" for all): the bytes of the
// symbol, or "" when it cannot be read.
std::string ReadBack(const ov_zint_handle* handle, const char* formats = "");

}
