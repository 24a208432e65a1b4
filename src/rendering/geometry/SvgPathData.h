// SVG path data: the text form in which scenes keep their paths.
#pragma once

#include "rendering/geometry/Path.h"

#include <string>
#include <string_view>

namespace Orvane::Rendering::Geometry {

// Reads SVG path data: every command of the SVG grammar, absolute and relative, with implicit
// repetition; smooth curves reflect the previous control point; arcs become cubic curves. Empty or
// blank text is the empty path. Data that does not follow the grammar, that does not begin with a
// move, or whose numbers are not finite in single precision, fails with "PATH_DATA" and as field
// the text from the command that could not be read (at most 32 UTF-16 code units).
Path ReadSvgPathData(std::string_view text, FillRule fillRule = FillRule::NonZero);

// Writes absolute commands (M, L, Q, C, Z), each letter directly followed by its numbers separated by
// single spaces, numbers in the writers' number text: "M0 0L10 0L10 10Z". The fill rule is not part
// of path data. Fails with "RENDER_NUMBER_RANGE" for a non-finite coordinate.
std::string WriteSvgPathData(const Path& path);
// The length of WriteSvgPathData(path) in bytes (all ASCII), found without keeping the text.
std::size_t SvgPathDataLength(const Path& path);

// What ReadSvgPathData(WriteSvgPathData(path), fillRule) gives, computed from the numbers without
// writing or reading text. Fails like WriteSvgPathData.
Path WrittenPath(const Path& path, FillRule fillRule);
// True when WrittenPath keeps every coordinate bit for bit (nearly always: only coordinates below
// 1/32 in magnitude can change). Fails like WriteSvgPathData.
bool ReadsBackUnchanged(const Path& path);

}
