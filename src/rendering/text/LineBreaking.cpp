// Breaking a text into the lines that fit a frame's width, cluster by cluster.
#include "rendering/text/LineBreaking.h"

#include "core/services/TamselError.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <optional>

namespace Orvane::Rendering {
namespace {

// Walks the clusters once per line: BreakLines makes a fresh LineScan at each line's first
// cluster, and its End tells where that line stops. When wrapping, End asks WidthThrough for the
// width up to each cluster in turn and remembers the last place to break. The widths come from a
// table that LineWidths fills for a window of clusters, so a short line in a long text does not
// have the whole rest shaped. The window doubles when the scan runs past it.
constexpr std::size_t FirstWindow = 64;
constexpr char32_t FirstIdeographicRune = 0x2E80;

int ClusterRank(std::u16string_view cluster)
{
    return TextEngine::LanguageRank(cluster);
}

// One rune is enough: a digit followed by U+FE0F counts. The space must be the whole cluster, so a
// space carrying a combining mark does not.
bool IsBreakOpportunity(std::u16string_view cluster)
{
    if (cluster == u" ") {
        return true;
    }
    for (std::size_t offset = 0; offset < cluster.size();) {
        UChar32 rune = 0;
        U16_NEXT(cluster.data(), offset, cluster.size(), rune);
        if (static_cast<char32_t>(rune) >= FirstIdeographicRune) {
            return true;
        }
    }
    return false;
}

// The clusters of one line from its first cluster on: where the line stops.
class LineScan {
public:
    LineScan(const GraphemeClusters& clusters, std::size_t first, float frameWidth, LineWidths& widths)
        : clusters_(clusters)
        , first_(first)
        , frameWidth_(frameWidth)
        , widths_(widths)
        , measuredEnd_(first)
    {
    }

    // The cluster after the line: a hard break, the end of the text, or where the next line starts.
    std::size_t End(bool wraps)
    {
        const std::size_t count = clusters_.Count();
        std::optional<std::size_t> lastBreak;
        std::size_t cluster = first_;
        for (; cluster < count; ++cluster) {
            if (clusters_.IsHardBreak(cluster)) {
                return cluster;
            }
            // A width equal to the frame's still fits. This test comes before the break is noted,
            // so a cluster that overflows is no place to break.
            if (wraps && WidthThrough(cluster) > frameWidth_) {
                if (lastBreak) {
                    // In "ab cd" with room for four clusters, "d" overflows, the last break is
                    // cluster 2, and the next line starts at 3, the "c".
                    return *lastBreak + 1;
                }
                // Taking the first cluster even when it is too wide keeps BreakLines moving, also
                // in a frame of width 0.
                return cluster == first_ ? first_ + 1 : cluster;
            }
            if (IsBreakOpportunity(clusters_.Text(cluster))) {
                lastBreak = cluster;
            }
        }
        return cluster;
    }

private:
    float WidthThrough(std::size_t cluster)
    {
        // The rank covers only the clusters read so far, so End must ask for them in order,
        // without gaps.
        rank_ = std::max(rank_, ClusterRank(clusters_.Text(cluster)));
        if (cluster >= measuredEnd_) {
            const std::size_t count = clusters_.Count();
            measuredEnd_ = cluster;
            // Stops at a hard break, which End returns at before asking for a width.
            while (measuredEnd_ < std::min(count, first_ + window_) && !clusters_.IsHardBreak(measuredEnd_)) {
                ++measuredEnd_;
            }
            window_ = std::min(count, 2 * window_);
            Measure();
        } else if (rank_ != measuredRank_) {
            // A later cluster raised the rank, as kana after Latin letters does (0 to 4), so the
            // same piece is measured again in the new language.
            Measure();
        }
        // Counted in UTF-16 units from the line's start, not the text's.
        const auto offset = clusters_.End(cluster) - clusters_.Start(first_);
        if (const auto found = table_.find(offset); found != table_.end()) {
            return found->second;
        }
        return widths_.LineWidth(Piece(cluster + 1));
    }

    void Measure()
    {
        table_ = widths_.Table(Piece(measuredEnd_), rank_);
        measuredRank_ = rank_;
    }

    // From the line's first cluster up to the given cluster, exclusive.
    std::u16string_view Piece(std::size_t endCluster) const
    {
        const auto start = static_cast<std::size_t>(clusters_.Start(first_));
        // Uses the end of the last cluster because endCluster may equal the count, which has no
        // start; endCluster must be greater than first_.
        const auto end = static_cast<std::size_t>(clusters_.End(endCluster - 1));
        return clusters_.Whole().substr(start, end - start);
    }

    const GraphemeClusters& clusters_;
    std::size_t first_;
    float frameWidth_;
    LineWidths& widths_;
    int rank_ = 0;
    std::size_t window_ = FirstWindow;
    std::size_t measuredEnd_;
    int measuredRank_ = 0;
    TextEngine::WidthTable table_;
};

}

std::vector<BrokenLine> BreakLines(const GraphemeClusters& clusters, bool wraps, float frameWidth, LineWidths& widths)
{
    std::vector<BrokenLine> lines;
    const std::size_t count = clusters.Count();
    const auto textLength = static_cast<std::int32_t>(clusters.Whole().size());
    for (std::size_t first = 0; first < count;) {
        const std::size_t end = LineScan(clusters, first, frameWidth, widths).End(wraps);
        // Also true when a lone cluster too wide for the frame is followed by a hard break: the
        // break is then consumed here and adds no empty line.
        const bool hardBreak = end < count && clusters.IsHardBreak(end);
        // Every rule above advances; this only guards the loop.
        if (end == first && !clusters.IsHardBreak(first)) {
            throw Tamsel::TamselError("TEXT_NONFIT", "");
        }
        lines.push_back({first, end, end < count && !hardBreak, end == count ? textLength : clusters.Start(end)});
        // Skipping the break lets "a\n\nb" give [0, 1), the empty [2, 2) and [3, 4).
        first = hardBreak ? end + 1 : end;
    }
    return lines;
}

}
