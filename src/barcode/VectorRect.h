// One filled rectangle of a symbol's vector output, in the barcode library's vector units.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Tamsel {

// One module is two vector units; x to the right from the left of the vector area, y downwards
// from its top.
class VectorRect {
public:
    VectorRect(float x, float y, float w, float h) noexcept
        : x_(x)
        , y_(y)
        , w_(w)
        , h_(h)
    {
    }

    float X() const noexcept { return x_; }
    float Y() const noexcept { return y_; }
    float W() const noexcept { return w_; }
    float H() const noexcept { return h_; }

    // Field by field, NaN equal to NaN.
    friend bool operator==(const VectorRect& a, const VectorRect& b) noexcept;

    std::string ToString() const;

private:
    float x_;
    float y_;
    float w_;
    float h_;
};

}

template <>
struct std::hash<Tamsel::VectorRect> {
    std::size_t operator()(const Tamsel::VectorRect& rect) const noexcept;
};
