// The page chooser of a PDF file with several pages: one tile per page with its thumbnail, the
// damaged pages marked and refused, the chosen page given back.
#pragma once

#include "appcore/pdf/PdfPageRecords.h"
#include "documents/paths/Paths.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

class QWidget;

namespace Tamsel {

class UiContext;

class PdfPageSelection {
public:
    PdfPageSelection() = delete;

    // Draws one page's thumbnail; blocking, called on a worker thread. Tests inject fakes.
    using Renderer = std::function<MacPdfPages::PageImage(const Paths::Selection& file, std::int32_t page,
        std::int32_t longest, std::stop_token stop)>;

    static constexpr const char* WindowId = "pdf-page";
    // The longer side of a thumbnail, in pixels.
    static constexpr std::int32_t ThumbnailSide = 180;

    // The chosen page (1..pageCount) or nothing. UI thread. The caller's stop cancels the
    // thumbnails still to come; closing the dialog cancels them too.
    static QCoro::Task<std::optional<std::int32_t>> Show(UiContext& ui, QWidget* owner, Paths::Selection file,
        std::int32_t pageCount, std::stop_token stop, Renderer render = {});  // empty: PdfPages::Render
};

}
