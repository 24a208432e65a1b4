// The visible extent of one element of a scene.
#include "rendering/scene/model/InkBox.h"

#include "barcode/RecordValues.h"

namespace Tamsel {

using Orvane::Barcode::RecordValues::DisplayText;
using Orvane::Barcode::RecordValues::Same;

bool operator==(const InkBox& a, const InkBox& b) noexcept
{
    // All four numbers must match; Same lets a box holding NaN equal its own copy, which == would
    // not.
    return Same(a.X, b.X) && Same(a.Y, b.Y) && Same(a.W, b.W) && Same(a.H, b.H);
}

std::string InkBox::ToString() const
{
    // Written in declaration order, position before size.
    return DisplayText("InkBox").Number("X", X).Number("Y", Y).Number("W", W).Number("H", H).Finish();
}

}
