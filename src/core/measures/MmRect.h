// A rectangle in millimetres: top-left corner and size.
#pragma once

namespace Orvane::Core {

struct MmPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const MmPoint&, const MmPoint&) = default;
};

struct MmRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    MmPoint Center() const { return {x + 0.5 * width, y + 0.5 * height}; }
    // The bounding rectangle of both; a rectangle of zero width and zero height takes no part.
    MmRect Union(const MmRect& other) const;

    friend bool operator==(const MmRect&, const MmRect&) = default;
};

}
