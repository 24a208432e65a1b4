// One rendering session: the text engine and every cache that makes repeated labels cheap.
#include "rendering/session/RenderingSession.h"

#include "rendering/session/CacheBudgets.h"

#include <numeric>

namespace Orvane::Rendering {
namespace {

template <class Cache>
RenderingSession::CacheUse Use(std::string_view name, const Cache& cache)
{
    return {name, cache.Count(), cache.Bytes(), cache.BudgetBytes()};
}

}

RenderingSession::RenderingSession(TextEngine::ResourceReader resourceReader, TextEngine::TextReader textReader,
                                   TextEngine::FontSourceAccess fontSource, TextEngine::BudgetFactory budgetFactory)
    : textCaches_(TextCaches::Budgets{
          .Layouts = CacheBudgets::Layouts,
          .Texts = CacheBudgets::Texts,
          .Clips = CacheBudgets::GlyphClips,
          .Shapes = CacheBudgets::GlyphShapes,
          .Barcodes = CacheBudgets::BarcodeElements,
          .ResolvedFonts = CacheBudgets::ResolvedFonts,
          .Pictures = CacheBudgets::Pictures,
      })
    , coverageMasks_(CacheBudgets::CoverageMasks, CacheBudgets::CoverageSightings)
    , digests_(CacheBudgets::RecentCount, CacheBudgets::RecentDigests)
    , documents_(CacheBudgets::RecentCount, CacheBudgets::RecentDocuments)
    , engine_(std::move(resourceReader), std::move(textReader), std::move(fontSource), std::move(budgetFactory),
              textCaches_)
{
}

std::vector<RenderingSession::CacheUse> RenderingSession::Usage() const
{
    return {
        Use("layouts", textCaches_.Layouts),
        Use("texts", textCaches_.Texts),
        Use("glyph clips", textCaches_.Clips),
        Use("glyph shapes", textCaches_.Shapes),
        Use("barcode elements", textCaches_.Barcodes),
        Use("resolved fonts", textCaches_.ResolvedFonts),
        Use("pictures", textCaches_.Pictures),
        CacheUse{"coverage masks", coverageMasks_.Entries(), coverageMasks_.Bytes(), coverageMasks_.BudgetBytes()},
        Use("recent digests", digests_),
        Use("recent documents", documents_),
    };
}

std::size_t RenderingSession::Bytes() const
{
    const auto usage = Usage();
    return std::accumulate(usage.begin(), usage.end(), std::size_t(0),
                           [](std::size_t sum, const CacheUse& use) { return sum + use.Bytes; });
}

}
