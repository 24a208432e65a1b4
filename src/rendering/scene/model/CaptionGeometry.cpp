// The caption of one barcode: its font size, the band it takes and the retail digit groups.
#include "rendering/scene/model/CaptionGeometry.h"

#include "barcode/RecordValues.h"

#include <utility>

namespace Tamsel {

using Orvane::Barcode::RecordValues::DisplayText;
using Orvane::Barcode::RecordValues::Same;

CaptionGeometry CaptionGeometry::Make(double fontSize, double heightMM, double gapMM, ScenePathList retailPaths)
{
    // A null list, the default argument, is replaced by a new empty one, so readers of a made
    // caption can dereference RetailPaths unchecked.
    if (!retailPaths) {
        retailPaths = std::make_shared<const std::vector<ScenePath>>();
    }
    return CaptionGeometry{fontSize, heightMM, gapMM, std::move(retailPaths)};
}

bool operator==(const CaptionGeometry& a, const CaptionGeometry& b) noexcept
{
    // The last comparison is between pointers: two lists with equal contents differ unless they
    // are the same object, and so do two captions each made without a list.
    return Same(a.FontSize, b.FontSize) && Same(a.HeightMM, b.HeightMM) && Same(a.GapMM, b.GapMM)
        && a.RetailPaths == b.RetailPaths;
}

std::string CaptionGeometry::ToString() const
{
    // The list appears only as its count, three paths giving "ScenePath[3]"; a null list, possible
    // in a caption not built by Make, counts as 0.
    return DisplayText("CaptionGeometry")
        .Number("FontSize", FontSize)
        .Number("HeightMM", HeightMM)
        .Number("GapMM", GapMM)
        .Text("RetailPaths", "ScenePath[" + std::to_string(RetailPaths ? RetailPaths->size() : 0) + "]")
        .Finish();
}

}
