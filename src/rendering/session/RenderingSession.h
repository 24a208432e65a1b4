// One rendering session: the text engine and every cache that makes repeated labels cheap.
#pragma once

#include "rendering/drawing/CoverageMaskCache.h"
#include "rendering/scene/digest/RecentDigests.h"
#include "rendering/session/RecentDocuments.h"
#include "rendering/text/TextCaches.h"
#include "rendering/text/TextEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// Not a process-wide object: a window, a batch and a test each hold their own, and what its caches
// hold is released with it. Each cache is bounded by the bytes of CacheBudgets.h; two sessions
// never share an entry. The engine is built over the session's text caches and lives as long as
// the session; the rules of TextEngine about threads apply to the session.
class RenderingSession {
public:
    // What one cache holds now.
    struct CacheUse {
        std::string_view Name;
        std::size_t Entries = 0;
        std::size_t Bytes = 0;
        std::size_t BudgetBytes = 0;
    };

    // Makes the engine with these readers, font source and budget factory (see TextEngine); fails
    // as the engine's construction fails.
    RenderingSession(TextEngine::ResourceReader resourceReader, TextEngine::TextReader textReader,
                     TextEngine::FontSourceAccess fontSource, TextEngine::BudgetFactory budgetFactory);
    // The same over built-in font files read before, which the session shares. A session that is
    // one of `batchSessions` working through one batch gets that share of the budgets of the caches
    // holding whole elements, documents and masks, so that the batch holds what one session would;
    // glyph, font and picture caches stay whole, as every label draws the same glyphs and pictures.
    RenderingSession(TextEngine::ResourceReader resourceReader, std::shared_ptr<const TextEngine::BuiltInFonts> builtIns,
                     TextEngine::FontSourceAccess fontSource, TextEngine::BudgetFactory budgetFactory,
                     std::int32_t batchSessions = 1);

    RenderingSession(const RenderingSession&) = delete;
    RenderingSession& operator=(const RenderingSession&) = delete;

    TextEngine& Engine() noexcept { return engine_; }
    // The masks scene drawing reuses on image canvases.
    CoverageMaskCache& CoverageMasks() noexcept { return coverageMasks_; }
    // The digests of the last scene bodies that scene construction digested.
    RecentDigests& Digests() noexcept { return digests_; }
    // The texts of the last documents that scene construction built.
    RecentDocuments& Documents() noexcept { return documents_; }
    // The texts of the last documents as authored, checked before filling and fitting made them
    // the documents built.
    RecentDocuments& AuthoredDocuments() noexcept { return authored_; }

    // Every cache, in a fixed order.
    std::vector<CacheUse> Usage() const;
    // What all caches hold together.
    std::size_t Bytes() const;

private:
    TextCaches textCaches_;
    CoverageMaskCache coverageMasks_;
    RecentDigests digests_;
    RecentDocuments documents_;
    RecentDocuments authored_;
    // Last: built over the text caches, and disposed before they go.
    TextEngine engine_;
};

}
