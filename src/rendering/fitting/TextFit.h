// How the text elements of a label document fit their frames: shown or not, natural frame sizes,
// cut and overflowing texts, frames that grow to their text and texts that shrink to their frame.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/scene/model/GlyphRecord.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

class TextShaper;

// The text problems of a document to report before printing, produced one element at a time as
// they are asked for. The document and the shaper must outlive the sequence.
class TextProblems {
public:
    TextProblems(const Orvane::Core::Json& document, TextShaper& shaper);

    // The next message, none after the last element.
    std::optional<std::string> Next();
    // Every message not read yet.
    std::vector<std::string> Rest();

private:
    // Null when the document has no array of elements.
    const Orvane::Core::Json* elements_;
    // The document's "ziver", or a null value when it has none.
    const Orvane::Core::Json* label_;
    TextShaper& shaper_;
    std::size_t next_ = 0;
};

// Stateless; runs on the thread that owns the shaper. Failures of the element's reads and of the
// text engine's measuring pass through; a text that cannot be laid out counts as cut. The given
// document is never changed.
class TextFit {
public:
    // Documents are shared and never changed once built, so that "nothing changed" hands back the
    // very same document and callers can tell by identity.
    using DocumentPtr = std::shared_ptr<const Orvane::Core::Json>;

    struct SizeMM {
        double width = 0;
        double height = 0;
    };

    // Wide enough that no line of a label wraps: Size at it gives a text's natural size.
    static constexpr double UnwrappedWidthMM = 10000.0;
    static constexpr double MinimumFontSizePt = 5.0;
    static constexpr double ShrinkStepPt = 0.5;

    // A text element that is not hidden and whose text is more than white space.
    static bool Shown(const Orvane::Core::Json& element);
    // The frame the text needs when its lines wrap at the widest width, in millimetres: 0.6 mm wider
    // and 0.3 mm taller than the text, at least 1 mm, rounded to 0.01 mm. An estimate for sizing
    // frames, not a layout.
    static SizeMM Size(TextShaper& shaper, const Orvane::Core::Json& element, const std::string& text,
                       double widestMM);
    // The visible glyphs of the element's text laid out in its frame at (x, y) points; none when the
    // text cannot be laid out.
    static std::optional<std::vector<GlyphRecord>> Letters(const Orvane::Core::Json& element, TextShaper& shaper,
                                                           float x, float y);
    // The shown text does not fit its frame (or cannot be laid out).
    static bool Cut(const Orvane::Core::Json& element, TextShaper& shaper);
    // Letters of the shown, unrotated text lie inside its frame but past the label's edges.
    static bool PastEdge(const Orvane::Core::Json& element, const Orvane::Core::Json& label, TextShaper& shaper);
    // The same two over the element's text as a scene laid it out already: every glyph of its
    // layout in the frame at (0, 0), as a label scene holds them.
    static bool Cut(const Orvane::Core::Json& element, std::span<const GlyphRecord> laidOut);
    static bool PastEdge(const Orvane::Core::Json& element, const Orvane::Core::Json& label,
                         std::span<const GlyphRecord> laidOut);
    // Every cut "frameAuto" frame grown to its text, away from its alignment anchor; the same
    // document when none is cut, or without a shaper.
    static DocumentPtr GrowAuto(const DocumentPtr& document, TextShaper* shaper);
    // A "shrinkToFit" text whose frame does not size itself.
    static bool Shrinks(const Orvane::Core::Json& element);
    // The largest size in steps of 0.5 pt, never below 5 pt, at which the text fits its frame.
    static double FittedSize(const Orvane::Core::Json& element, TextShaper& shaper);
    // Every shrinking text at its fitted size; the same document when none changes, or without a shaper.
    static DocumentPtr ShrinkFixed(const DocumentPtr& document, TextShaper* shaper);
    // What to tell the user about an overflowing text.
    static std::string CutHint(const Orvane::Core::Json& element);
    // The hint for a text that does not shrink.
    static constexpr const char* DoesNotFit = "Текст не помещается в рамку — сократите текст или увеличьте рамку";
    // The text on one line in «», cut to 30 characters and "…" when longer than 32.
    static std::string Quote(const std::string& text);
    // The messages for texts that do not fit their frame or run past the label's edges, at most
    // one per shown text element, in element order.
    static TextProblems Problems(const Orvane::Core::Json& document, TextShaper& shaper);
};

}
