// About what the text engine's kept results hold, for its caches' byte bounds.
#include "rendering/text/TextResults.h"

#include "rendering/scene/model/SceneSizes.h"

namespace Orvane::Rendering {
namespace {

// Estimates in bytes what a kept text result occupies. Each overload adds up its entry's parts,
// taking vectors by capacity rather than size because reserved room is held even when unused, and
// leaves scene paths and glyph lists to SceneSizes.
std::size_t ChargeBytes(const ChargeList& charges) noexcept
{
    return charges.capacity() * sizeof(ChargeList::value_type);
}

}

std::size_t HeldBytes(const RememberedLayout& entry)
{
    const auto& lineEnds = entry.Result.LineEnds;
    // A null LineEnds adds nothing; otherwise the vector object counts along with its numbers,
    // since it is allocated apart from the entry.
    return sizeof entry + SceneSizes::Of(entry.Result.Paths) + SceneSizes::Of(entry.Result.Glyphs)
        + (lineEnds ? sizeof *lineEnds + lineEnds->capacity() * sizeof(std::int32_t) : 0) + ChargeBytes(entry.Charges);
}

std::size_t HeldBytes(const RememberedText& entry)
{
    return sizeof entry + SceneSizes::Of(entry.Paths) + SceneSizes::Of(entry.Glyphs) + ChargeBytes(entry.Charges);
}

std::size_t HeldBytes(const RememberedOutline& entry) noexcept
{
    const auto& outline = entry.Outline;
    return sizeof entry + outline.Points().capacity() * sizeof(Geometry::PointF) + outline.Verbs().capacity()
        + ChargeBytes(entry.Charges);
}

std::size_t HeldBytes(const GlyphShape& entry) noexcept
{
    const auto& outline = entry.Outline;
    return sizeof entry
        + (outline ? outline->Points().capacity() * sizeof(Geometry::PointF) + outline->Verbs().capacity() : 0);
}

std::size_t HeldBytes(const ClippedGlyph& entry) noexcept
{
    return SceneSizes::Of(entry.Path);
}

}
