// The frame of one element as construction places it: corner, size, rotation.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/geometry/Matrix3.h"

#include <string>

namespace Orvane::Rendering::Construction {

// One element's frame: its corner in millimetres, its size in points, and the rotation M by
// Rotation degrees about the centre of the frame, in the frame whose origin is its top-left corner.
struct ElementFrame {
    std::string Id;
    std::string Kind;
    bool Hidden = false;
    double XMM = 0;
    double YMM = 0;
    float W = 0;
    float H = 0;
    float Rotation = 0;
    Geometry::Matrix3 M;

    // Fails with "RENDER_NUMBER_RANGE" when the frame or its far corner is beyond single precision.
    static ElementFrame Read(const Core::Json& element);
};

}
