// The frame of one element as construction places it: corner, size, rotation.
#include "rendering/construction/ElementFrame.h"

#include "barcode/BarcodeLayoutReads.h"
#include "core/document/AuthoringValues.h"
#include "core/json/ValueRules.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/scene/model/RenderNumbers.h"

#include <cmath>

namespace Orvane::Rendering::Construction {

using Core::ValueRules;
using Tamsel::RenderNumbers;

ElementFrame ElementFrame::Read(const Core::Json& element)
{
    constexpr double k = SceneConstruction::PointsPerMM;
    ElementFrame frame;
    frame.Id = ValueRules::S(element, "id");
    frame.Kind = ValueRules::S(element, "kind");
    frame.Hidden = Core::AuthoringValues::Flag(element, "hidden", false);
    frame.XMM = ValueRules::N(element, "xMM");
    frame.YMM = ValueRules::N(element, "yMM");
    frame.W = RenderNumbers::Single(ValueRules::N(element, "widthMM") * k);
    frame.H = RenderNumbers::Single(ValueRules::N(element, "heightMM") * k);
    // The far corner must stay finite too: the element's paths reach it once placed.
    RenderNumbers::Single(double(RenderNumbers::Single(frame.XMM * k)) + frame.W);
    RenderNumbers::Single(double(RenderNumbers::Single(frame.YMM * k)) + frame.H);
    // fmod keeps the dividend's sign: -450 turns -90 degrees.
    frame.Rotation = float(std::fmod(Barcode::BarcodeLayoutReads::NumberOr(element, "rotation", 0), 360.0));
    frame.M = Geometry::Matrix3::Rotate(frame.Rotation, {frame.W / 2, frame.H / 2});
    return frame;
}

}
