// A PDF document written by Cairo's PDF surface into the capped stream, one scene a page.
#include "rendering/pdf/CairoPdfDocument.h"

#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/model/RenderNumbers.h"

#include <cairo-pdf.h>

#include <cmath>

namespace Orvane::Rendering {

namespace {

    // The stream keeps every failure itself: Cairo is always told the bytes went through.
    cairo_status_t WriteToStream(void* closure, const unsigned char* data, unsigned int length)
    {
        static_cast<Tamsel::PdfCappedStream*>(closure)->Write(std::span(data, length));
        return CAIRO_STATUS_SUCCESS;
    }

    Cairo::Surface CreateSurface(Tamsel::PdfCappedStream& stream)
    {
        // Every page gets its own size before it is drawn; this one is never used.
        Cairo::Surface surface = Cairo::Own(cairo_pdf_surface_create_for_stream(WriteToStream, &stream, 1, 1));
        // Newer Cairo writes object streams with a cross-reference stream from PDF 1.5 on.
        cairo_pdf_surface_restrict_to_version(surface.get(), CAIRO_PDF_VERSION_1_4);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Ziver Quorin");
        // An empty date leaves /CreationDate out; Cairo would otherwise stamp the current time.
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "");
        Cairo::Require(cairo_surface_status(surface.get()));
        return surface;
    }

}

CairoPdfDocument::CairoPdfDocument(Tamsel::PdfCappedStream& stream)
    : surface_(CreateSurface(stream))
    , context_(Cairo::Own(cairo_create(surface_.get())))
{
}

void CairoPdfDocument::AddPage(const Tamsel::Scene& scene)
{
    const float width = Tamsel::RenderNumbers::Single(scene.WidthPt());
    const float height = Tamsel::RenderNumbers::Single(scene.HeightPt());
    // Cairo 1.16 cuts the drawable area of a page sized after the surface was made down to whole
    // points, which would clip up to a point off the right and bottom edges. A page rounded up to
    // whole points loses nothing: the correction gives it its exact box and moves the drawing by
    // the change in height, so that it keeps its place at the top-left corner.
    cairo_pdf_surface_set_size(surface_.get(), std::ceil(width), std::ceil(height));
    SceneDrawing::Draw(context_.get(), scene, false, shapes_);
    cairo_show_page(context_.get());
    Cairo::Require(cairo_status(context_.get()));
}

void CairoPdfDocument::Close()
{
    context_.reset();
    cairo_surface_finish(surface_.get());
    Cairo::Require(cairo_surface_status(surface_.get()));
    surface_.reset();
}

}
