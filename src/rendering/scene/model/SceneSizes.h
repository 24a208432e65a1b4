// What the records of a scene hold in memory, for caches bounded by bytes.
#pragma once

#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/ScenePath.h"

#include <cstddef>
#include <string>

namespace Orvane::Rendering::SceneSizes {

// A text's own allocation beyond the object; none while it fits the object's inner buffer.
std::size_t Of(const std::string& text) noexcept;
// The path's record and texts, and the outline read from it while it is kept.
std::size_t Of(const Tamsel::ScenePath& path);
std::size_t Of(const Tamsel::GlyphRecord& glyph) noexcept;
// A shared list counted whole by each holder: the estimate errs towards more.
std::size_t Of(const Tamsel::ScenePathList& paths);
std::size_t Of(const Tamsel::GlyphRecordList& glyphs) noexcept;

}
