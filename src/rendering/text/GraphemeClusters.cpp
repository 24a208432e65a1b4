// A UTF-16 text split into grapheme clusters, the units that shaping and line breaking work in.
#include "rendering/text/GraphemeClusters.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace Orvane::Rendering {

GraphemeClusters::GraphemeClusters(std::u16string_view text)
    : text_(text)
{
    if (text.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("The text is too long to be segmented");
    }
    if (text.empty()) {
        return;
    }
    // Making an iterator reads ICU's rule data every time; each thread keeps one and points it at
    // the text. Grapheme clusters do not depend on the language: the root locale's rules are the
    // Unicode ones.
    struct Segmenter {
        icu::UnicodeString alias;
        std::unique_ptr<icu::BreakIterator> clusters;
    };
    thread_local Segmenter segmenter;
    if (!segmenter.clusters) {
        UErrorCode status = U_ZERO_ERROR;
        segmenter.clusters.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            segmenter.clusters.reset();
            throw std::runtime_error(std::string("ICU has no grapheme cluster rules: ") + u_errorName(status));
        }
    }
    icu::UnicodeString& alias = segmenter.alias;
    alias.setTo(false, text.data(), static_cast<std::int32_t>(text.size()));
    icu::BreakIterator& clusters = *segmenter.clusters;
    clusters.setText(alias);
    for (auto start = clusters.first(); start != icu::BreakIterator::DONE && start < alias.length();
         start = clusters.next()) {
        starts_.push_back(start);
    }
}

std::int32_t GraphemeClusters::End(std::size_t index) const
{
    return index + 1 < starts_.size() ? starts_[index + 1] : static_cast<std::int32_t>(text_.size());
}

std::u16string_view GraphemeClusters::Text(std::size_t index) const
{
    const auto start = static_cast<std::size_t>(Start(index));
    return text_.substr(start, static_cast<std::size_t>(End(index)) - start);
}

bool GraphemeClusters::IsHardBreak(std::size_t index) const
{
    const auto cluster = Text(index);
    return cluster == u"\n" || cluster == u"\r\n" || cluster == u"\r";
}

}
