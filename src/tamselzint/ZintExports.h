// The C interface of the barcode library: one encoding run per handle, read by accessors that accept a null handle.
#pragma once

#include <cstdint>

#define OV_ZINT_EXPORT __attribute__((visibility("default")))

extern "C" {

// One encoding run: the zint symbol, its status and its rectangle index. Opaque to callers.
struct ov_zint_handle;

// Encodes and renders one symbol; null only when the handle or the zint symbol cannot be allocated.
OV_ZINT_EXPORT ov_zint_handle* ov_zint_encode(std::int32_t symbology, const unsigned char* data, std::int32_t length,
    std::int32_t inputMode, std::int32_t option1, std::int32_t option2, std::int32_t option3,
    std::int32_t outputOptions, float height, std::int32_t eci) noexcept;
OV_ZINT_EXPORT void ov_zint_delete(ov_zint_handle* handle) noexcept;

OV_ZINT_EXPORT std::int32_t ov_zint_status(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT const char* ov_zint_error(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT const char* ov_zint_text(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_text_length(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_rows(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_width(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT float ov_zint_height(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT float ov_zint_vector_width(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT float ov_zint_vector_height(const ov_zint_handle* handle) noexcept;

// Rectangle i through the index; note width before height. Every out pointer may be null.
OV_ZINT_EXPORT std::int32_t ov_zint_rectangle_count(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_rectangle(const ov_zint_handle* handle, std::int32_t index, float* x, float* y,
    float* width, float* height) noexcept;

// Circles and hexagons have no index: each call walks zint's list.
OV_ZINT_EXPORT std::int32_t ov_zint_circle_count(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_circle(const ov_zint_handle* handle, std::int32_t index, float* x, float* y,
    float* diameter, std::int32_t* colour) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_hexagon_count(const ov_zint_handle* handle) noexcept;
OV_ZINT_EXPORT std::int32_t ov_zint_hexagon(const ov_zint_handle* handle, std::int32_t index, float* x, float* y,
    float* diameter) noexcept;

}
