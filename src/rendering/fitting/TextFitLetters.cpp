// Whether a text element is shown, its visible letters, and whether they leave its frame or the label.
#include "rendering/fitting/TextFit.h"

#include "core/document/AuthoringValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "rendering/fitting/FitElementReads.h"
#include "rendering/fitting/FitUnits.h"
#include "rendering/session/TextShaper.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The id and glyph limit of every fitting layout: the same element always meets the layout cache.
const std::string FitLayoutId = "$fit";
constexpr std::int32_t FitGlyphLimit = 100'000;
// How far a letter may reach past a frame or label edge before it counts.
constexpr double EdgeTolerancePt = 0.5;

std::optional<Orvane::Rendering::TextLayout> LayoutOrNone(TextShaper& shaper, const std::string& text,
                                                          Orvane::Rendering::TextEngine::TextFrame frame, float size,
                                                          const Json& element)
{
    // Every way a layout refuses its input: coded errors (missing glyphs, glyph limit, numbers out
    // of range, a refused budget), invalid arguments and data, and a member of the wrong JSON type.
    try {
        // Fitting reads the glyphs' places alone: no outline is clipped or written.
        return shaper.Engine().Layout(FitLayoutId, text, frame, FitGlyphLimit, nullptr, size, &element,
                                      Orvane::Rendering::TextEngine::LayoutPaths::None);
    } catch (const TamselError&) {
    } catch (const std::invalid_argument&) {
    } catch (const InvalidDataError&) {
    } catch (const Json::type_error&) {
    }
    return std::nullopt;
}

// The glyphs that are not white space, moved by (dx, dy).
std::vector<GlyphRecord> VisibleLetters(const std::string& text, std::span<const GlyphRecord> glyphs, float dx, float dy)
{
    const auto units = Orvane::Core::Utf16::ToUtf16(text);
    std::vector<GlyphRecord> letters;
    for (const GlyphRecord& glyph : glyphs) {
        if (glyph.Cluster >= units.size() || !WhiteSpaceText::IsWhiteSpace(units[glyph.Cluster])) {
            letters.push_back(glyph);
            letters.back().X += dx;
            letters.back().Y += dy;
        }
    }
    return letters;
}

// Some letter, laid out in the frame at (0, 0), lies outside it.
bool LeaveFrame(const Json& element, const std::vector<GlyphRecord>& letters)
{
    const double width = FitUnits::Points(ValueRules::N(element, "widthMM"));
    const double height = FitUnits::Points(ValueRules::N(element, "heightMM"));
    return std::any_of(letters.begin(), letters.end(), [&](const GlyphRecord& glyph) {
        return glyph.X < -EdgeTolerancePt || glyph.X + glyph.AdvanceX > width + EdgeTolerancePt
               || glyph.Y < -EdgeTolerancePt || glyph.Y > height + EdgeTolerancePt;
    });
}

// Some letter, laid out in the frame where it stands, is inside the frame but past the label's edges.
bool LeaveLabel(const Json& element, const Json& label, const std::vector<GlyphRecord>& letters)
{
    const float x = FitUnits::Points(ValueRules::N(element, "xMM"));
    const float y = FitUnits::Points(ValueRules::N(element, "yMM"));
    const float width = FitUnits::Points(ValueRules::N(element, "widthMM"));
    const float height = FitUnits::Points(ValueRules::N(element, "heightMM"));
    const double labelWidth = FitUnits::Points(ValueRules::N(label, "widthMM"));
    const double labelHeight = FitUnits::Points(ValueRules::N(label, "heightMM"));
    for (const auto& glyph : letters) {
        // Only the part inside the frame prints; the frame clips the rest.
        const double left = std::max(glyph.X, x);
        const double right = std::min(glyph.X + glyph.AdvanceX, x + width);
        if (left >= right || glyph.Y < y || glyph.Y > y + height) {
            continue;
        }
        if (left < -EdgeTolerancePt || right > labelWidth + EdgeTolerancePt || glyph.Y > labelHeight + EdgeTolerancePt
            || glyph.Y < -EdgeTolerancePt) {
            return true;
        }
    }
    return false;
}

}

bool TextFit::Shown(const Json& element)
{
    return ValueRules::S(element, "kind") == "text" && !Orvane::Core::AuthoringValues::Flag(element, "hidden", false)
           && !WhiteSpaceText::Trim(ValueRules::S(element, "text")).empty();
}

std::optional<std::vector<GlyphRecord>> TextFit::Letters(const Json& element, TextShaper& shaper, float x, float y)
{
    const auto text = ValueRules::S(element, "text");
    const float width = FitUnits::Points(ValueRules::N(element, "widthMM"));
    const float height = FitUnits::Points(ValueRules::N(element, "heightMM"));
    const float size = FitElementReads::FontSizePt(element);
    const auto layout = LayoutOrNone(shaper, text, {x, y, width, height}, size, element);
    if (!layout) {
        return std::nullopt;
    }
    return VisibleLetters(text, *layout->Glyphs, 0, 0);
}

bool TextFit::Cut(const Json& element, TextShaper& shaper)
{
    if (!Shown(element)) {
        return false;
    }
    const auto letters = Letters(element, shaper, 0, 0);
    return !letters || LeaveFrame(element, *letters);
}

bool TextFit::Cut(const Json& element, std::span<const GlyphRecord> laidOut)
{
    return Shown(element) && LeaveFrame(element, VisibleLetters(ValueRules::S(element, "text"), laidOut, 0, 0));
}

bool TextFit::PastEdge(const Json& element, const Json& label, TextShaper& shaper)
{
    // Only unrotated texts: a rotated frame's letters are not where the layout puts them.
    if (!Shown(element) || FitElementReads::Rotated(element)) {
        return false;
    }
    const float x = FitUnits::Points(ValueRules::N(element, "xMM"));
    const float y = FitUnits::Points(ValueRules::N(element, "yMM"));
    const auto letters = Letters(element, shaper, x, y);
    return letters && LeaveLabel(element, label, *letters);
}

bool TextFit::PastEdge(const Json& element, const Json& label, std::span<const GlyphRecord> laidOut)
{
    if (!Shown(element) || FitElementReads::Rotated(element)) {
        return false;
    }
    const float x = FitUnits::Points(ValueRules::N(element, "xMM"));
    const float y = FitUnits::Points(ValueRules::N(element, "yMM"));
    return LeaveLabel(element, label, VisibleLetters(ValueRules::S(element, "text"), laidOut, x, y));
}

}
