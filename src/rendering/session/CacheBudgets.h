// The byte budget of every cache a rendering session owns, in one place.
#pragma once

#include <cstddef>

namespace Orvane::Rendering::CacheBudgets {

constexpr std::size_t MiB = std::size_t(1) << 20;

// A layout holds its glyph outlines as path text and a record per glyph, about 1 KiB a glyph:
// every size a shrinking text tried, for the texts of the last hundred labels or so.
constexpr std::size_t Layouts = 4 * MiB;
// Whole text and shape elements as scene construction made them: the texts of a sheet of labels,
// or the 800 texts and shapes of a crowded label in the editor (3.3 MiB), which rebuilds its
// scene on every pointer move of a drag and would miss on every element were they not all held.
constexpr std::size_t Texts = 8 * MiB;
// Glyph outlines clipped to their frames, about 1 KiB each with their key.
constexpr std::size_t GlyphClips = 2 * MiB;
// Glyph outlines at the origin, some 500 bytes each: the glyphs of a few fonts at a few dozen sizes.
constexpr std::size_t GlyphShapes = 2 * MiB;
// Whole barcode elements with their bars, outlines and caption, some 20 to 50 KiB each: the
// symbols of a sheet of labels printed again, a label's few symbols for many templates, or the 200
// symbols of a crowded label in the editor (9.4 MiB).
constexpr std::size_t BarcodeElements = 16 * MiB;
// Filled stroke outlines of shapes, a few KiB each (more when dashed): those of a crowded label
// whose colours a preview changes.
constexpr std::size_t StrokeOutlines = 8 * MiB;
// Fonts loaded for text elements: 48 MiB of font files, and the few bytes of each entry's key and
// bookkeeping.
constexpr std::size_t ResolvedFonts = 48 * MiB + 64 * 1024;
// Decoded pictures, 4 bytes a pixel, and each entry's key and bookkeeping.
constexpr std::size_t Pictures = 32 * MiB + 64 * 1024;
// Coverage masks of fills drawn on image canvases, 1 byte a pixel: the glyphs of a few hundred labels.
constexpr std::size_t CoverageMasks = 16 * MiB;
// The last few documents built, by their texts: a label printed again is not written out again,
// and an edit writes out only the elements it changed; a crowded label of 1,000 elements holds
// some 6 MiB as a node tree.
constexpr std::size_t RecentDocuments = 16 * MiB;
// The last few authored documents checked before they were filled and fitted, by their texts:
// an edit checks only what it changed.
constexpr std::size_t AuthoredDocuments = 16 * MiB;
// The last few scene bodies digested, which hold their scenes' lists.
constexpr std::size_t RecentDigests = 4 * MiB;

// Printing repeats one label or alternates a few; a longer list costs every search more.
constexpr std::size_t RecentCount = 4;
// Documents are searched by object and by their members beside the elements first, which costs
// little: a resize step builds up to five small scenes of the resized elements alone between two
// scenes of the label, whose edit must still find the one before.
constexpr std::size_t RecentDocumentCount = 8;
// Coverage masks are made on a fill's second sighting; the sightings are forgotten after this many.
constexpr std::size_t CoverageSightings = 32768;

}
