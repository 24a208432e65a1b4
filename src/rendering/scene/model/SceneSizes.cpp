// What the records of a scene hold in memory, for caches bounded by bytes.
#include "rendering/scene/model/SceneSizes.h"

#include <vector>

namespace Orvane::Rendering::SceneSizes {
namespace {

// What std::make_shared adds to a list: its control block and the vector itself.
constexpr std::size_t SharedListBytes = 16 + sizeof(std::vector<int>);

}

std::size_t Of(const std::string& text) noexcept
{
    return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

std::size_t Of(const Tamsel::ScenePath& path)
{
    return sizeof path + Of(path.ElementId) + Of(path.Kind) + path.Svg.HeldBytes() + (path.Color ? Of(*path.Color) : 0);
}

std::size_t Of(const Tamsel::GlyphRecord& glyph) noexcept
{
    return sizeof glyph + Of(glyph.FontHash) + Of(glyph.Script) + Of(glyph.Language) + Of(glyph.Features);
}

std::size_t Of(const Tamsel::ScenePathList& paths)
{
    if (!paths) {
        return 0;
    }
    std::size_t bytes = SharedListBytes;
    for (const Tamsel::ScenePath& path : *paths) {
        bytes += Of(path);
    }
    return bytes;
}

std::size_t Of(const Tamsel::GlyphRecordList& glyphs) noexcept
{
    if (!glyphs) {
        return 0;
    }
    std::size_t bytes = SharedListBytes;
    for (const Tamsel::GlyphRecord& glyph : *glyphs) {
        bytes += Of(glyph);
    }
    return bytes;
}

}
