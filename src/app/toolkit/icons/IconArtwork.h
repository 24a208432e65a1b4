// A compiled interface icon: filled outlines in the icon's own coordinates, one colour each.
#pragma once

#include <QPainterPath>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

struct IconPart {
    IconPart(std::string pathData, std::uint32_t color, bool evenOdd)
        : PathData(std::move(pathData)), Color(color), EvenOdd(evenOdd)
    {
    }

    // Absolute path data in icon coordinates, all transforms applied.
    std::string PathData;
    // ARGB, alpha in the top byte, every opacity already multiplied in.
    std::uint32_t Color = 0xFF000000;
    bool EvenOdd = false;

    // The outline for drawing, read from PathData on first use and kept: drawing never parses twice.
    const QPainterPath& Geometry() const;

    // The geometry is derived from the three fields, so it takes no part in equality.
    friend bool operator==(const IconPart& a, const IconPart& b)
    {
        return a.PathData == b.PathData && a.Color == b.Color && a.EvenOdd == b.EvenOdd;
    }

private:
    // Shared by copies, so a part copied out of the cache does not parse again.
    mutable std::shared_ptr<QPainterPath> geometry_;
};

struct IconArtwork {
    // Lower-case hexadecimal SHA-256 of the file's bytes.
    std::string Hash;
    // The root's viewBox as written; drawing does not use it.
    std::string ViewBox;
    // The union of the parts' tight bounds: the box drawing fits into the target rectangle.
    QRectF Ink;
    std::vector<IconPart> Parts;

    // What an icon whose file cannot be read shows: nothing.
    static IconArtwork Empty();

    friend bool operator==(const IconArtwork&, const IconArtwork&) = default;
};

}
