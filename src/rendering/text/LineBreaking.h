// Breaking a text into the lines that fit a frame's width, cluster by cluster.
#pragma once

#include "rendering/text/GraphemeClusters.h"
#include "rendering/text/TextEngine.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// The widths the line breaker asks for, of pieces of the text that start at a line's first cluster.
class LineWidths {
public:
    virtual ~LineWidths() = default;
    // The piece's width at every offset where it may be cut, shaped in the language of the rank.
    virtual TextEngine::WidthTable Table(std::u16string_view piece, int languageRank) = 0;
    // The width of the piece shaped as a line of its own.
    virtual float LineWidth(std::u16string_view piece) = 0;
};

// Clusters [firstCluster, endCluster) of the text; soft when the line was wrapped rather than ended
// by a hard break or by the end of the text. The end offset is the start of the cluster that
// follows, or the text's length after the last line.
struct BrokenLine {
    std::size_t firstCluster = 0;
    std::size_t endCluster = 0;
    bool soft = false;
    std::int32_t endOffset = 0;
};

// Lines end at hard breaks and, when wrapping, before the first cluster that does not fit: after the
// last " " or rune from U+2E80 up that still fits, else at that cluster (a line holds at least one).
// The breaking cluster stays at the end of its line; a hard break belongs to no line, and a text
// that ends with one has no empty last line. Widths are read from a table of a window of clusters
// (64 from the line start, then 128, 256 and so on) and shaped anew only where the table has no entry.
std::vector<BrokenLine> BreakLines(const GraphemeClusters& clusters, bool wraps, float frameWidth, LineWidths& widths);

}
