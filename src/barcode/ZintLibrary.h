// The run-time binding to the exports of the barcode library "tamselzint".
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The library's handle of one encoding run (tamselzint/ZintExports.h); opaque here.
struct ov_zint_handle;

namespace Orvane::Barcode {

// The library file or one of its exports could not be found or loaded.
class ZintLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ZintRun = ::ov_zint_handle;

struct ZintRectangle {
    float X = 0;
    float Y = 0;
    float W = 0;
    float H = 0;
};

// The library is loaded at the first call of any export, from the folder of the running
// program first, and kept for the life of the process; each export is bound at its first call.
// A missing library or export raises ZintLibraryError from that call. Safe from any thread.
namespace ZintLibrary {

struct RunDeleter {
    void operator()(ZintRun* run) const noexcept;
};

// Owns one run and deletes it through the library.
using Run = std::unique_ptr<ZintRun, RunDeleter>;

// One encoding run; null when the library could not create one.
Run Encode(std::int32_t symbology, const unsigned char* data, std::int32_t length, std::int32_t inputMode,
    std::int32_t option1, std::int32_t option2, std::int32_t option3, std::int32_t outputOptions, float height,
    std::int32_t eci);

std::int32_t Status(const Run& run);
// "" when the library gives no text.
std::string Error(const Run& run);
// The human-readable text, cut to the library's text length.
std::string Text(const Run& run);
std::int32_t Rows(const Run& run);
std::int32_t Width(const Run& run);
float Height(const Run& run);
float VectorWidth(const Run& run);
float VectorHeight(const Run& run);
std::int32_t RectangleCount(const Run& run);
// False when the library has no rectangle `index`.
bool Rectangle(const Run& run, std::int32_t index, ZintRectangle& rectangle);

}

}
