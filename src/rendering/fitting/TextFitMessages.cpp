// What the user is told about texts that do not fit: the hint on the canvas and the problems
// reported before printing.
#include "rendering/fitting/TextFit.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"
#include "rendering/fitting/FitElementReads.h"
#include "sheet/DecimalText.h"

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Both count UTF-16 units. A text of 32 stays whole and one of 33 keeps its first 30, so the
// ellipsis never stands for a single unit.
constexpr std::size_t QuoteLimit = 32;
constexpr std::size_t QuoteCut = 30;

// LabelOf hands out its address, so it has to live as long as any sequence that keeps the pointer.
const Json NoLabel;

// The document's label object; a null value when it has none, which fails the edge test's reads.
const Json* LabelOf(const Json& document)
{
    if (document.is_object()) {
        const auto label = document.find("ziver");
        if (label != document.end()) {
            return &*label;
        }
    }
    return &NoLabel;
}

}

std::string TextFit::CutHint(const Json& element)
{
    // A shrinking text gets the smallest size named in its hint, taken from the constant so that
    // the two cannot drift apart.
    if (Shrinks(element)) {
        return "Текст не помещается в рамку даже при "
               + Orvane::SheetComposition::DecimalText::Culture(MinimumFontSizePt, 1)
               + " пт — сократите текст или увеличьте рамку";
    }
    return DoesNotFit;
}

std::string TextFit::Quote(const std::string& text)
{
    std::string joined;
    std::size_t start = 0;
    // Empty pieces are skipped, so "a\r\n\r\nb" becomes "a b" with one space. When no break is
    // left, end is the text's size and start moves past it, which ends the loop.
    while (start <= text.size()) {
        const auto end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start) {
            if (!joined.empty()) {
                joined += ' ';
            }
            joined.append(text, start, end - start);
        }
        start = end + 1;
    }
    std::string quoted(WhiteSpaceText::Trim(joined));
    if (Orvane::Core::Utf16::Length(quoted) > QuoteLimit) {
        // Trimmed again after the cut, so that no space is left before the ellipsis.
        quoted = std::string(WhiteSpaceText::TrimEnd(Orvane::Core::Utf16::Prefix(quoted, QuoteCut))) + "…";
    }
    return "«" + quoted + "»";
}

TextProblems TextFit::Problems(const Json& document, TextShaper& shaper)
{
    return TextProblems(document, shaper);
}

TextProblems::TextProblems(const Json& document, TextShaper& shaper)
    : elements_(FitElementReads::Elements(&document))
    , label_(LabelOf(document))
    , shaper_(shaper)
{
}

std::optional<std::string> TextProblems::Next()
{
    while (elements_ != nullptr && next_ < elements_->size()) {
        // The position moves on before the element is examined, so a skipped element, a reported
        // one or one whose reads throw is not visited again.
        const auto& element = (*elements_)[next_++];
        if (!element.is_object() || !TextFit::Shown(element)) {
            continue;
        }
        const auto text = Orvane::Core::ValueRules::S(element, "text");
        // Cut is asked first and returns at once, so a text that is both cut and past the edge
        // gives one message.
        if (TextFit::Cut(element, shaper_)) {
            return "Текст " + TextFit::Quote(text) + " не помещается в рамку — часть не напечатается.";
        }
        if (TextFit::PastEdge(element, *label_, shaper_)) {
            return "Текст " + TextFit::Quote(text) + " выходит за край этикетки — часть не напечатается.";
        }
    }
    return std::nullopt;
}

std::vector<std::string> TextProblems::Rest()
{
    std::vector<std::string> messages;
    // Drains the same position that Next uses, so a second call gives an empty list.
    while (auto message = Next()) {
        messages.push_back(std::move(*message));
    }
    return messages;
}

}
