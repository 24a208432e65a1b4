// The compiler of the strict SVG subset into an icon's filled outlines.
#pragma once

#include "toolkit/icons/IconArtwork.h"

#include <QByteArray>

namespace Tamsel::IconCompiler {

// The largest icon file, in bytes.
inline constexpr qsizetype ByteLimit = 131'072;
// The most elements below the root.
inline constexpr std::size_t ElementLimit = 512;

// The artwork of one SVG document: the subset's elements, strokes outlined, transforms and
// opacities applied. Refusals are InvalidDataError (IconValueRefused where they carry no text);
// text that is not well-formed XML or holds a document type fails with IconXmlError.
IconArtwork Compile(const QByteArray& bytes);

}
