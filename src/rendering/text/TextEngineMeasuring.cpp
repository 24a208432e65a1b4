// Measuring a text on one line, and the widths at which a text may be cut.
#include "rendering/text/ShapedGlyphs.h"

#include "core/text/Utf16.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/text/FontFaceFacts.h"
#include "rendering/text/TextElementReads.h"

#include <algorithm>

namespace Orvane::Rendering {
namespace {

// Turns shaped glyph advances into widths. Measure shapes a whole text and returns its width and
// height; FitMetrics returns a table from UTF-16 end offset to the width of the text before it,
// for the full length and the offsets that shaping reports as safe. The safe offsets are complete
// only once RestAdvances has run through the glyphs. The table needs clusters that never fall from
// glyph to glyph, so one decrease leaves only the full length.
bool ClustersEverDecrease(const std::vector<TextEngine::ShapedGlyphs::Advance>& glyphs)
{
    return std::adjacent_find(glyphs.begin(), glyphs.end(), [](const auto& glyph, const auto& next) {
               return next.Cluster < glyph.Cluster;
           }) != glyphs.end();
}

}

TextEngine::TextSize TextEngine::Measure(std::string_view text, float size, const Core::Json* element)
{
    const auto font = Resolve(element);
    const auto glyphs = Shape(Core::Utf16::ToUtf16(text), size, font, nullptr, std::nullopt).RestAdvances();
    const double kerning = TextElementReads::NumberOrZero(element, "kerningPt");
    double width = 0;
    for (const auto& glyph : glyphs) {
        width += glyph.AdvanceX;
    }
    // Kerning between glyphs, not clusters: a measurement, not a layout.
    width += static_cast<double>(std::max<std::ptrdiff_t>(std::ssize(glyphs) - 1, 0)) * kerning;
    // Ascent is negative above the baseline: ascent -8, descent 2 and leading 1 give 11, while
    // leading -1 is ignored and gives 10.
    const auto metrics = LineMetrics(*font, size);
    return {width, metrics.descent - metrics.ascent + std::max(metrics.leading, 0.0f)};
}

TextEngine::WidthTable TextEngine::FitMetrics(std::u16string_view text, float size,
                                              std::shared_ptr<const FontBytes> font, float kerning,
                                              int languageRank) const
{
    SafeBreaks safeBreaks;
    const auto glyphs =
        Shape(std::u16string(text), size, std::move(font), &safeBreaks, LanguageName(languageRank)).RestAdvances();
    // AddSafeBreaks empties the set on a decrease within one run, but a later run adds its offsets
    // again, so all glyphs are checked here.
    if (ClustersEverDecrease(glyphs)) {
        safeBreaks.clear();
    }
    const auto textLength = static_cast<std::int32_t>(text.size());
    WidthTable table;
    double sum = 0;
    for (std::size_t index = 0; index < glyphs.size(); ++index) {
        const auto& glyph = glyphs[index];
        const bool last = index + 1 == glyphs.size();
        const bool endsCluster = last || glyphs[index + 1].Cluster != glyph.Cluster;
        if (endsCluster) {
            const auto end = last ? textLength : static_cast<std::int32_t>(glyphs[index + 1].Cluster);
            if (end == textLength || safeBreaks.contains(end)) {
                // The width leaves out the kerning after the cut: one-unit clusters with advances
                // 5, 6 and 7 and kerning 1 give 5, 12 and 20.
                table.insert_or_assign(end, Tamsel::RenderNumbers::Single(sum + glyph.AdvanceX));
            }
        }
        sum += endsCluster && !last ? Tamsel::RenderNumbers::Single(kerning + glyph.AdvanceX) : glyph.AdvanceX;
    }
    return table;
}

}
