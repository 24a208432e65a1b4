// One shaped glyph of a text, as the text engine produces it.
#include "rendering/scene/model/GlyphRecord.h"

#include "barcode/RecordValues.h"

namespace Tamsel {

using Orvane::Barcode::RecordValues::DisplayText;
using Orvane::Barcode::RecordValues::Same;

bool operator==(const GlyphRecord& a, const GlyphRecord& b) noexcept
{
    // The six floats go through Same because plain == would make a record holding NaN unequal to
    // itself. Hash, glyph and cluster are compared first, so most differing records are settled
    // before the floats. A field added to the record has to be added here too, or records
    // differing only in it would count as equal.
    return a.FontHash == b.FontHash && a.Glyph == b.Glyph && a.Cluster == b.Cluster && Same(a.X, b.X)
        && Same(a.Y, b.Y) && Same(a.AdvanceX, b.AdvanceX) && Same(a.AdvanceY, b.AdvanceY)
        && Same(a.OffsetX, b.OffsetX) && Same(a.OffsetY, b.OffsetY) && a.Script == b.Script
        && a.Language == b.Language && a.Features == b.Features && a.FaceIndex == b.FaceIndex;
}

std::string GlyphRecord::ToString() const
{
    // Fields are written in declaration order, integers, floats and texts each through their own
    // call.
    return DisplayText("GlyphRecord")
        .Text("FontHash", FontHash)
        .Integer("Glyph", Glyph)
        .Integer("Cluster", Cluster)
        .Number("X", X)
        .Number("Y", Y)
        .Number("AdvanceX", AdvanceX)
        .Number("AdvanceY", AdvanceY)
        .Number("OffsetX", OffsetX)
        .Number("OffsetY", OffsetY)
        .Text("Script", Script)
        .Text("Language", Language)
        .Text("Features", Features)
        .Integer("FaceIndex", FaceIndex)
        .Finish();
}

}
