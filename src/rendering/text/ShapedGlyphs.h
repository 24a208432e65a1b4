// The glyphs of one shaping, produced run by run as they are read.
#pragma once

#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/text/FontHandles.h"
#include "rendering/text/TextEngine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Rendering {

struct HarfBuzzBufferFree {
    void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using HarfBuzzBuffer = std::unique_ptr<hb_buffer_t, HarfBuzzBufferFree>;

// Holds the text and its fonts; the HarfBuzz buffer of the run being read lives until the next run
// is shaped or the sequence is dropped, so stopping early releases it.
class TextEngine::ShapedGlyphs {
public:
    // The next glyph, none after the last; shapes the next run when the current one is used up.
    std::optional<Tamsel::GlyphRecord> Next();
    // Every glyph not read yet.
    std::vector<Tamsel::GlyphRecord> Rest();

    // What measuring reads of a glyph, without the texts a record carries (font digest, script,
    // language, features), which would cost two allocations a glyph.
    struct Advance {
        std::uint32_t Cluster = 0;
        float AdvanceX = 0;
    };
    // Every glyph not read yet, as Rest gives them, reduced to their clusters and advances.
    std::vector<Advance> RestAdvances();

private:
    friend class TextEngine;

    // Consecutive clusters shaped with one font.
    struct Run {
        std::shared_ptr<const FontBytes> font;
        std::int32_t start = 0;
        std::int32_t length = 0;
    };

    ShapedGlyphs(std::u16string text, float size, std::vector<Run> runs, SafeBreaks* safeBreaks, std::string language);

    // Moves to the next glyph and checks it; false after the last.
    bool Step();
    void ShapeRun(const Run& run);
    void AddSafeBreaks(const Run& run, const hb_glyph_info_t* infos, unsigned int count) const;

    std::u16string text_;
    float size_;
    std::vector<Run> runs_;
    SafeBreaks* safeBreaks_;
    std::string language_;

    std::size_t nextRun_ = 0;
    const Run* run_ = nullptr;
    HarfBuzzBuffer buffer_;
    const hb_glyph_info_t* infos_ = nullptr;
    const hb_glyph_position_t* positions_ = nullptr;
    unsigned int glyphCount_ = 0;
    unsigned int nextGlyph_ = 0;
    float scale_ = 0;
    std::string script_;
    std::string bufferLanguage_;
};

}
