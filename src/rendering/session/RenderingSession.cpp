// One rendering session: the text engine and every cache that makes repeated labels cheap.
#include "rendering/session/RenderingSession.h"

#include "rendering/session/CacheBudgets.h"

#include <algorithm>
#include <numeric>

namespace Orvane::Rendering {
namespace {

// Divides cache budgets among the sessions of a batch, hands the text caches to the engine built
// over them, and reports what the caches hold. Usage makes one row per cache, mostly through the
// Use template, and Bytes adds up those rows, so a cache left out of Usage would be missing from
// the total too.
std::size_t Share(std::size_t budget, std::int32_t sessions)
{
    // The count is raised to at least 1, so zero cannot divide and a negative count cannot turn
    // into a huge unsigned divisor. The division rounds down: a budget of 100 over 3 sessions
    // gives 33 each, 99 together.
    return budget / static_cast<std::size_t>(std::max(sessions, 1));
}

template <class Cache>
RenderingSession::CacheUse Use(std::string_view name, const Cache& cache)
{
    // The row keeps a view of the name, not a copy, so the name must outlive the row; the string
    // literals passed by Usage do.
    return {name, cache.Count(), cache.Bytes(), cache.BudgetBytes()};
}

}

// The reader is copied into both arguments, not moved: their order of evaluation is unspecified,
// and a move could leave it empty before the fonts are read.
RenderingSession::RenderingSession(TextEngine::ResourceReader resourceReader, TextEngine::TextReader textReader,
                                   TextEngine::FontSourceAccess fontSource, TextEngine::BudgetFactory budgetFactory)
    : RenderingSession(resourceReader, TextEngine::ReadBuiltInFonts(resourceReader, textReader), std::move(fontSource),
                       std::move(budgetFactory))
{
}

// Only byte budgets wrapped in Share shrink with the batch; the limits on entry counts and
// sightings are passed whole to each session.
RenderingSession::RenderingSession(TextEngine::ResourceReader resourceReader,
                                   std::shared_ptr<const TextEngine::BuiltInFonts> builtIns,
                                   TextEngine::FontSourceAccess fontSource, TextEngine::BudgetFactory budgetFactory,
                                   std::int32_t batchSessions)
    : textCaches_(TextCaches::Budgets{
          .Layouts = Share(CacheBudgets::Layouts, batchSessions),
          .Texts = Share(CacheBudgets::Texts, batchSessions),
          .Clips = CacheBudgets::GlyphClips,
          .Shapes = CacheBudgets::GlyphShapes,
          .Barcodes = Share(CacheBudgets::BarcodeElements, batchSessions),
          .Outlines = Share(CacheBudgets::StrokeOutlines, batchSessions),
          .ResolvedFonts = CacheBudgets::ResolvedFonts,
          .Pictures = CacheBudgets::Pictures,
      })
    , coverageMasks_(Share(CacheBudgets::CoverageMasks, batchSessions), CacheBudgets::CoverageSightings)
    , digests_(CacheBudgets::RecentCount, Share(CacheBudgets::RecentDigests, batchSessions))
    , documents_(CacheBudgets::RecentDocumentCount, Share(CacheBudgets::RecentDocuments, batchSessions))
    , authored_(CacheBudgets::RecentCount, Share(CacheBudgets::AuthoredDocuments, batchSessions))
    , engine_(std::move(resourceReader), std::move(builtIns), std::move(fontSource), std::move(budgetFactory),
              textCaches_)
{
}

std::vector<RenderingSession::CacheUse> RenderingSession::Usage() const
{
    // The coverage masks get a hand-written row because that cache gives its count through
    // Entries, which Use does not call.
    return {
        Use("layouts", textCaches_.Layouts),
        Use("texts", textCaches_.Texts),
        Use("glyph clips", textCaches_.Clips),
        Use("glyph shapes", textCaches_.Shapes),
        Use("barcode elements", textCaches_.Barcodes),
        Use("stroke outlines", textCaches_.Outlines),
        Use("resolved fonts", textCaches_.ResolvedFonts),
        Use("pictures", textCaches_.Pictures),
        CacheUse{"coverage masks", coverageMasks_.Entries(), coverageMasks_.Bytes(), coverageMasks_.BudgetBytes()},
        Use("recent digests", digests_),
        Use("recent documents", documents_),
        Use("authored documents", authored_),
    };
}

std::size_t RenderingSession::Bytes() const
{
    const auto usage = Usage();
    // The typed zero makes the sum a std::size_t; a plain 0 would add up in int.
    return std::accumulate(usage.begin(), usage.end(), std::size_t(0),
                           [](std::size_t sum, const CacheUse& use) { return sum + use.Bytes; });
}

}
