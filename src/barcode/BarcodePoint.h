// A point in millimetres in the label's coordinates (x to the right, y downwards).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Tamsel {

// A small value, copied freely.
class BarcodePoint {
public:
    constexpr BarcodePoint(double x, double y) noexcept
        : x_(x)
        , y_(y)
    {
    }

    constexpr double X() const noexcept { return x_; }
    constexpr double Y() const noexcept { return y_; }

    // Field by field, NaN equal to NaN.
    friend bool operator==(const BarcodePoint& a, const BarcodePoint& b) noexcept;

    std::string ToString() const;

private:
    double x_;
    double y_;
};

}

template <>
struct std::hash<Tamsel::BarcodePoint> {
    std::size_t operator()(const Tamsel::BarcodePoint& point) const noexcept;
};
