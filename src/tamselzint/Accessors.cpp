// The read-only accessors of a handle; each gives a fixed default for a null handle and never fails.
#include "Handle.h"

#include <cstring>

namespace {

// ov_zint_status of a null handle; no zint status has this number.
constexpr std::int32_t kNoHandleStatus = 99;

// zint 2.16 keeps text_length, 0 to 256; zint 2.11 has only the NUL-terminated buffer, which is never longer.
static_assert(sizeof zint_symbol::text <= 256);

// Null both for a null handle and for one that holds no symbol, so callers need a single test.
const zint_symbol* SymbolOf(const ov_zint_handle* handle)
{
    return handle ? handle->symbol.get() : nullptr;
}

// Adds one more way to be null: zint sets the vector only when it has drawn the symbol in vector
// form.
const zint_vector* VectorOf(const ov_zint_handle* handle)
{
    const zint_symbol* symbol = SymbolOf(handle);
    return symbol ? symbol->vector : nullptr;
}

// Walks zint's linked list to its end, so each call costs time in proportion to the length. A null
// head counts as 0.
template <typename Item>
std::int32_t CountOf(const Item* item)
{
    std::int32_t count = 0;
    for (; item; item = item->next)
        ++count;
    return count;
}

// The index is zero-based: in a list of three, 2 gives the last item and 3 runs off the end to
// null. Without the negative test the loop would be skipped and the first item returned.
template <typename Item>
const Item* NthOf(const Item* item, std::int32_t index)
{
    if (index < 0)
        return nullptr;
    for (; item && index > 0; --index)
        item = item->next;
    return item;
}

// Makes each output optional: a caller passes null for values it does not want.
template <typename Value>
void Put(Value* out, Value value)
{
    if (out)
        *out = value;
}

}

extern "C" {

// The distinct number lets a caller tell a missing handle from any result of zint itself.
std::int32_t ov_zint_status(const ov_zint_handle* handle) noexcept
{
    return handle ? handle->status : kNoHandleStatus;
}

// The returned pointer leads into the symbol's own buffer, so it must not be used after the handle
// is gone. The fallback is a literal and has no such limit.
const char* ov_zint_error(const ov_zint_handle* handle) noexcept
{
    const zint_symbol* symbol = SymbolOf(handle);
    return symbol ? symbol->errtxt : "Encoding unavailable";
}

// Points into the symbol, with the same lifetime as the error text. The cast is needed because
// zint stores the text as unsigned char.
const char* ov_zint_text(const ov_zint_handle* handle) noexcept
{
    const zint_symbol* symbol = SymbolOf(handle);
    return symbol ? reinterpret_cast<const char*>(symbol->text) : "";
}

std::int32_t ov_zint_text_length(const ov_zint_handle* handle) noexcept
{
    const zint_symbol* symbol = SymbolOf(handle);
    if (!symbol)
        return 0;
    // The search for the NUL is bounded by the buffer, so it cannot read past it. The result
    // counts bytes, not characters.
    return static_cast<std::int32_t>(strnlen(reinterpret_cast<const char*>(symbol->text), sizeof symbol->text));
}

std::int32_t ov_zint_rows(const ov_zint_handle* handle) noexcept
{
    const zint_symbol* symbol = SymbolOf(handle);
    return symbol ? symbol->rows : 0;
}

std::int32_t ov_zint_width(const ov_zint_handle* handle) noexcept
{
    const zint_symbol* symbol = SymbolOf(handle);
    return symbol ? symbol->width : 0;
}

float ov_zint_height(const ov_zint_handle* handle) noexcept
{
    const zint_symbol* symbol = SymbolOf(handle);
    return symbol ? symbol->height : 0.0f;
}

// This is the size of the vector drawing, so it is 0 when there is a symbol but no drawing, unlike
// ov_zint_width.
float ov_zint_vector_width(const ov_zint_handle* handle) noexcept
{
    const zint_vector* vector = VectorOf(handle);
    return vector ? vector->width : 0.0f;
}

float ov_zint_vector_height(const ov_zint_handle* handle) noexcept
{
    const zint_vector* vector = VectorOf(handle);
    return vector ? vector->height : 0.0f;
}

// Rectangles are read through the handle's own collection, while circles and hexagons are walked
// in zint's lists.
std::int32_t ov_zint_rectangle_count(const ov_zint_handle* handle) noexcept
{
    return handle ? handle->rectangles.Count() : 0;
}

// Returns 1 when the outputs were filled. On 0 they are left untouched, so the caller must test
// the result before using them.
std::int32_t ov_zint_rectangle(const ov_zint_handle* handle, std::int32_t index, float* x, float* y, float* width,
    float* height) noexcept
{
    const zint_vector_rect* rect = handle ? handle->rectangles.At(index) : nullptr;
    if (!rect)
        return 0;
    Put(x, rect->x);
    Put(y, rect->y);
    Put(width, rect->width);
    Put(height, rect->height);
    return 1;
}

std::int32_t ov_zint_circle_count(const ov_zint_handle* handle) noexcept
{
    const zint_vector* vector = VectorOf(handle);
    return vector ? CountOf(vector->circles) : 0;
}

// Each call walks the list from its head, so reading 1000 circles by index takes about 500,000
// steps. Returns 1 or 0 under the same rule as rectangles.
std::int32_t ov_zint_circle(const ov_zint_handle* handle, std::int32_t index, float* x, float* y, float* diameter,
    std::int32_t* colour) noexcept
{
    const zint_vector* vector = VectorOf(handle);
    const zint_vector_circle* circle = vector ? NthOf(vector->circles, index) : nullptr;
    if (!circle)
        return 0;
    Put(x, circle->x);
    Put(y, circle->y);
    Put(diameter, circle->diameter);
    Put(colour, static_cast<std::int32_t>(circle->colour));
    return 1;
}

std::int32_t ov_zint_hexagon_count(const ov_zint_handle* handle) noexcept
{
    const zint_vector* vector = VectorOf(handle);
    return vector ? CountOf(vector->hexagons) : 0;
}

// Follows the circle accessor, walk and result alike, but gives no colour.
std::int32_t ov_zint_hexagon(const ov_zint_handle* handle, std::int32_t index, float* x, float* y,
    float* diameter) noexcept
{
    const zint_vector* vector = VectorOf(handle);
    const zint_vector_hexagon* hexagon = vector ? NthOf(vector->hexagons, index) : nullptr;
    if (!hexagon)
        return 0;
    Put(x, hexagon->x);
    Put(y, hexagon->y);
    Put(diameter, hexagon->diameter);
    return 1;
}

}
