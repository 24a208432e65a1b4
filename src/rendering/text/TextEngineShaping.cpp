// Shaping with HarfBuzz: clusters the chosen font cannot draw go to the fallback font, runs of one
// font are shaped in turn, and the offsets where the text may be cut are collected.
#include "rendering/text/ShapedGlyphs.h"

#include "core/services/TamselError.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontFaceFacts.h"
#include "rendering/text/GraphemeClusters.h"

#include <unicode/utf16.h>

#include <map>
#include <new>

namespace Orvane::Rendering {
namespace {

// Splits a text into runs of one font and turns them into glyphs on demand. Shape picks the font
// for each grapheme cluster and hands the runs to ShapedGlyphs, which shapes nothing until Step
// needs a glyph. Next, Rest and RestAdvances all draw on Step, so they share one position and a
// glyph taken by one is gone for the others. Only one run's HarfBuzz buffer is held at a time, and
// the caller's set of safe offsets grows as each run is shaped.
constexpr const char* ShapingFeatures = "HarfBuzz default features; no overrides";

// U16_NEXT moves the offset itself, by two units for a surrogate pair, so the loop has no step of
// its own. An empty cluster counts as drawable.
bool DrawsEveryRune(const TextEngine::FontBytes& font, std::u16string_view cluster)
{
    for (std::size_t offset = 0; offset < cluster.size();) {
        UChar32 rune = 0;
        U16_NEXT(cluster.data(), offset, cluster.size(), rune);
        if (!HasGlyph(font, static_cast<char32_t>(rune))) {
            return false;
        }
    }
    return true;
}

// Common, inherited and unknown runes take the script of their neighbours.
bool IsStrongScript(hb_script_t script)
{
    const hb_tag_t tag = hb_script_to_iso15924_tag(script);
    return tag != HB_TAG('Z', 'y', 'y', 'y') && tag != HB_TAG('Z', 'i', 'n', 'h') && tag != HB_TAG('Z', 'z', 'z', 'z');
}

// The four-letter ISO 15924 code. A run of digits and punctuation alone gets no script from
// HarfBuzz; it is reported as "Zyyy", the code for an undetermined script.
std::string ScriptCode(hb_script_t script)
{
    const hb_tag_t tag = hb_script_to_iso15924_tag(script);
    if (tag == HB_TAG_NONE) {
        return "Zyyy";
    }
    // hb_tag_to_string writes four characters and no terminating zero, hence the explicit length.
    char code[4];
    hb_tag_to_string(tag, code);
    return std::string(code, 4);
}

// HarfBuzz gives a null string for an invalid language, and a std::string cannot be built from
// null.
std::string LanguageText(hb_language_t language)
{
    return language == HB_LANGUAGE_INVALID ? "und" : hb_language_to_string(language);
}

}

std::shared_ptr<const TextEngine::FontBytes> TextEngine::FallbackFontShared() const
{
    ThrowIfDisposed();
    return fallbackFont_;
}

// A cluster is never split between fonts: if one of its runes is missing, the whole cluster goes
// to the fallback. With one-unit clusters, "abXc" where only X is missing gives runs of 2, 1 and 1
// units starting at 0, 2 and 3. An empty text gives no runs and so no glyphs.
TextEngine::ShapedGlyphs TextEngine::Shape(std::u16string text, float size, std::shared_ptr<const FontBytes> font,
                                           SafeBreaks* safeBreaks, const std::optional<std::string>& language) const
{
    const auto fallback = FallbackFontShared();
    std::vector<ShapedGlyphs::Run> runs;
    const GraphemeClusters clusters(text);
    for (std::size_t index = 0; index < clusters.Count(); ++index) {
        const auto cluster = clusters.Text(index);
        const auto& chosen = DrawsEveryRune(*font, cluster) ? font : fallback;
        if (!DrawsEveryRune(*chosen, cluster)) {
            throw Tamsel::TamselError("MISSING_GLYPH", "offset " + std::to_string(clusters.Start(index)));
        }
        const auto length = static_cast<std::int32_t>(cluster.size());
        if (!runs.empty() && runs.back().font == chosen) {
            runs.back().length += length;
        } else {
            runs.push_back({chosen, clusters.Start(index), length});
        }
    }
    // The language must be worked out before the text is moved away on the next line.
    auto tag = language ? *language : LanguageName(LanguageRank(text));
    return ShapedGlyphs(std::move(text), size, std::move(runs), safeBreaks, std::move(tag));
}

// The set behind safeBreaks is not owned and must outlive the shaping; it may be null when no cuts
// are wanted.
TextEngine::ShapedGlyphs::ShapedGlyphs(std::u16string text, float size, std::vector<Run> runs, SafeBreaks* safeBreaks,
                                       std::string language)
    : text_(std::move(text))
    , size_(size)
    , runs_(std::move(runs))
    , safeBreaks_(safeBreaks)
    , language_(std::move(language))
{
}

bool TextEngine::ShapedGlyphs::Step()
{
    // A loop, not a single test, because a run may yield no glyphs at all.
    while (nextGlyph_ >= glyphCount_) {
        if (nextRun_ >= runs_.size()) {
            buffer_.reset();
            return false;
        }
        ShapeRun(runs_[nextRun_++]);
    }
    ++nextGlyph_;
    // After shaping, codepoint holds a glyph index, and 0 is the font's missing glyph. Shape
    // checked the runes one by one, but the shaped result is checked as well.
    if (infos_[nextGlyph_ - 1].codepoint == 0) {
        throw Tamsel::TamselError("MISSING_GLYPH", "");
    }
    return true;
}

std::optional<Tamsel::GlyphRecord> TextEngine::ShapedGlyphs::Next()
{
    if (!Step()) {
        return std::nullopt;
    }
    const hb_glyph_info_t& info = infos_[nextGlyph_ - 1];
    const hb_glyph_position_t& position = positions_[nextGlyph_ - 1];
    Tamsel::GlyphRecord glyph;
    glyph.FontHash = run_->font->Hash();
    glyph.Glyph = info.codepoint;
    // HarfBuzz counts clusters from the start of the run: cluster 2 in a run starting at 5 is
    // offset 7 of the text.
    glyph.Cluster = info.cluster + static_cast<std::uint32_t>(run_->start);
    glyph.AdvanceX = Tamsel::RenderNumbers::Single(static_cast<float>(position.x_advance) * scale_);
    glyph.AdvanceY = Tamsel::RenderNumbers::Single(static_cast<float>(position.y_advance) * scale_);
    glyph.OffsetX = Tamsel::RenderNumbers::Single(static_cast<float>(position.x_offset) * scale_);
    glyph.OffsetY = Tamsel::RenderNumbers::Single(static_cast<float>(position.y_offset) * scale_);
    glyph.Script = script_;
    glyph.Language = bufferLanguage_;
    glyph.Features = ShapingFeatures;
    glyph.FaceIndex = run_->font->Index();
    return glyph;
}

std::vector<Tamsel::GlyphRecord> TextEngine::ShapedGlyphs::Rest()
{
    std::vector<Tamsel::GlyphRecord> glyphs;
    while (auto glyph = Next()) {
        glyphs.push_back(std::move(*glyph));
    }
    return glyphs;
}

std::vector<TextEngine::ShapedGlyphs::Advance> TextEngine::ShapedGlyphs::RestAdvances()
{
    std::vector<Advance> advances;
    while (Step()) {
        const hb_glyph_info_t& info = infos_[nextGlyph_ - 1];
        const hb_glyph_position_t& position = positions_[nextGlyph_ - 1];
        advances.push_back({info.cluster + static_cast<std::uint32_t>(run_->start),
                            Tamsel::RenderNumbers::Single(static_cast<float>(position.x_advance) * scale_)});
        // The numbers a record would hold are checked as Next checks them.
        Tamsel::RenderNumbers::Single(static_cast<float>(position.y_advance) * scale_);
        Tamsel::RenderNumbers::Single(static_cast<float>(position.x_offset) * scale_);
        Tamsel::RenderNumbers::Single(static_cast<float>(position.y_offset) * scale_);
    }
    return advances;
}

void TextEngine::ShapedGlyphs::ShapeRun(const Run& run)
{
    // The info and position arrays belong to the buffer, so they are dropped with it. If shaping
    // throws below, the count stays 0 and no stale array is read.
    buffer_.reset();
    infos_ = nullptr;
    positions_ = nullptr;
    glyphCount_ = 0;
    nextGlyph_ = 0;
    run_ = &run;

    HarfBuzzBuffer buffer(hb_buffer_create());
    // Only the run's own units are passed, with no context around them, which is why clusters
    // start at 0 in each run.
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const std::uint16_t*>(text_.data() + run.start), run.length, 0,
                        run.length);
    // The guess is needed for the script. Its direction and language are replaced below, since an
    // Arabic run would be guessed right to left and the language taken from the process locale.
    hb_buffer_guess_segment_properties(buffer.get());
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer.get(), hb_language_from_string(language_.c_str(), -1));
    hb_shape(run.font->Font(), buffer.get(), nullptr, 0);
    // HarfBuzz does not throw when memory runs out; it marks the buffer as failed, so this has to
    // be asked before the glyphs are read.
    if (!hb_buffer_allocation_successful(buffer.get())) {
        throw std::bad_alloc();
    }
    unsigned int count = 0;
    const auto* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    if (safeBreaks_ != nullptr) {
        AddSafeBreaks(run, infos, count);
    }
    // With 1000 units to the em and size 12 the scale is 0.012, so an advance of 500 becomes 6.
    scale_ = size_ / static_cast<float>(hb_face_get_upem(run.font->Face()));
    script_ = ScriptCode(hb_buffer_get_script(buffer.get()));
    bufferLanguage_ = LanguageText(hb_buffer_get_language(buffer.get()));
    infos_ = infos;
    positions_ = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
    glyphCount_ = count;
    buffer_ = std::move(buffer);
}

void TextEngine::ShapedGlyphs::AddSafeBreaks(const Run& run, const hb_glyph_info_t* infos, unsigned int count) const
{
    // Up to and including the first rune of a real script, HarfBuzz may still change its mind
    // about the run's script, so no cut is safe before that.
    const std::u16string_view runText(text_.data() + run.start, static_cast<std::size_t>(run.length));
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    // Stays 0 when the run has no rune of a real script; then the glyph flags alone decide.
    std::uint32_t strongOffset = 0;
    for (std::size_t offset = 0; offset < runText.size();) {
        UChar32 rune = 0;
        U16_NEXT(runText.data(), offset, runText.size(), rune);
        if (IsStrongScript(hb_unicode_script(unicode, static_cast<hb_codepoint_t>(rune)))) {
            // The offset already lies past the rune: in "12ab" the first letter starts at 2 and
            // this gives 3, so clusters 1 and 2 are refused.
            strongOffset = static_cast<std::uint32_t>(offset);
            break;
        }
    }
    safeBreaks_->insert(run.start);
    std::map<std::uint32_t, bool> unsafeByCluster;
    for (unsigned int index = 0; index < count; ++index) {
        const bool unsafe = (hb_glyph_info_get_glyph_flags(&infos[index]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        // One unsafe glyph makes its whole cluster unsafe, whichever of the cluster's glyphs
        // carries the flag.
        unsafeByCluster[infos[index].cluster] |= unsafe;
    }
    for (const auto& [cluster, unsafe] : unsafeByCluster) {
        if (cluster >= strongOffset && !unsafe) {
            safeBreaks_->insert(static_cast<std::int32_t>(cluster) + run.start);
        }
    }
    // With falling clusters an offset no longer parts the glyphs into before and after, so the
    // offsets of earlier runs are given up too.
    for (unsigned int index = 1; index < count; ++index) {
        if (infos[index].cluster < infos[index - 1].cluster) {
            safeBreaks_->clear();
            return;
        }
    }
}

}
