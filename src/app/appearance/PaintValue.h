// A paint value of the appearance services: for now only a solid colour.
#pragma once

#include <array>

namespace Tamsel {

class PaintValue {
public:
    // Red, green, blue and alpha, each meant to lie from 0 to 1; held unchanged and not checked.
    using Components = std::array<double, 4>;

    static PaintValue Color(const Components& components) noexcept { return PaintValue(components); }

    const Components& ColorComponents() const noexcept { return components_; }

private:
    explicit PaintValue(const Components& components) noexcept
        : components_(components)
    {
    }

    Components components_;
};

}
