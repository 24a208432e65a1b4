/*
 * Opens a PDF with Poppler, checks the wanted page and renders it. ReadPopplerPage does this for a
 * single page and combines a drawing on white with one on black into a transparent PNG.
 * PopplerGreyPages keeps its document open, and each Draw returns packed grey bytes from a single
 * rendering. Both take the same path: OpenPopplerDocument, then OpenPopplerPage, which fills in
 * and checks the facts, then DrawPopplerPage at the size PdfPictureSize derives from those facts.
 */
#include "PopplerPages.h"

#include "PagePng.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace Orvane::PdfPages {

namespace {

using Platform::PdfPageError;
using Platform::PdfPageFacts;
using Platform::PdfRefusal;

// The result is one of 0, 90, 180 and 270, which the quarter-turn test in DrawPopplerPage relies
// on; a value without a case of its own counts as 0.
std::int32_t PopplerRotationDegrees(poppler::page::orientation_enum orientation)
{
    switch (orientation) {
    case poppler::page::landscape:
        return 90;
    case poppler::page::upside_down:
        return 180;
    case poppler::page::seascape:
        return 270;
    case poppler::page::portrait:
        break;
    }
    return 0;
}

// Poppler returns null for a file it cannot load, but a document that needs a password does load
// and stays locked. The two refusals are therefore told apart in this order.
std::unique_ptr<poppler::document> OpenPopplerDocument(const std::string& file)
{
    std::unique_ptr<poppler::document> document(poppler::document::load_from_file(file));
    if (!document) {
        throw PdfPageError(PdfRefusal::Unreadable);
    }
    if (document->is_locked()) {
        throw PdfPageError(PdfRefusal::Encrypted);
    }
    return document;
}

// The page leans on the document it was created from, so that document must outlive this object;
// ReadPopplerPage declares the document first for that reason.
struct OpenedPage {
    std::unique_ptr<poppler::page> Page;
    PdfPageFacts Facts;
};

OpenedPage OpenPopplerPage(const poppler::document& document, std::int32_t number)
{
    OpenedPage opened;
    PdfPageFacts& facts = opened.Facts;
    facts.Count = document.pages();
    facts.Page = number;
    // Page numbers count from 1 here while create_page counts from 0, so page 1 becomes index 0.
    // An empty document, one with too many pages and a number outside the document are all refused
    // as PageCount.
    if (facts.Count < 1 || facts.Count > Platform::PdfMaximumPages || number < 1 || number > facts.Count) {
        throw PdfPageError(PdfRefusal::PageCount);
    }
    opened.Page.reset(document.create_page(number - 1));
    if (!opened.Page) {
        throw PdfPageError(PdfRefusal::Unreadable);
    }
    // The sides are kept as the media box gives them, with the rotation beside them; swapping them
    // for a turned page is left to DrawPopplerPage.
    const poppler::rectf box = opened.Page->page_rect(poppler::media_box);
    facts.X = box.x();
    facts.Y = box.y();
    facts.Width = box.width();
    facts.Height = box.height();
    facts.Rotation = PopplerRotationDegrees(opened.Page->orientation());
    // Checking before the page is handed out means that no drawing divides by sides that have not
    // been through the check.
    Platform::CheckPdfPageFacts(facts);
    return opened;
}

// The page drawn on opaque paper at exactly width × height pixels.
poppler::image DrawPopplerPage(const OpenedPage& opened, std::int32_t width, std::int32_t height, poppler::argb paper,
    poppler::image::format_enum format = poppler::image::format_argb32)
{
    const PdfPageFacts& facts = opened.Facts;
    const bool quarterTurn = facts.Rotation % 180 == 90;
    // The shown sides, in points of 1/72 inch, set the resolution of each axis. A 612 × 792 page
    // turned by 90 is shown 792 wide and 612 high, so 1584 × 1224 pixels need 1584 * 72 / 792 =
    // 144 dots per inch across and the same down.
    const double shownWidth = quarterTurn ? facts.Height : facts.Width;
    const double shownHeight = quarterTurn ? facts.Width : facts.Height;
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(format);
    renderer.set_paper_color(paper);
    // The slice is cut to the exact size, so rounding inside the renderer cannot add a row.
    poppler::image image = renderer.render_page(
        opened.Page.get(), width * 72.0 / shownWidth, height * 72.0 / shownHeight, 0, 0, width, height);
    // Poppler reports a failed rendering through an invalid image, not an exception.
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    return image;
}

}

DrawnPage ReadPopplerPage(const std::string& file, std::int32_t number, std::int32_t longest)
{
    const std::unique_ptr<poppler::document> document = OpenPopplerDocument(file);
    const OpenedPage opened = OpenPopplerPage(*document, number);
    DrawnPage drawn {opened.Facts, {}};
    if (longest <= 0) {
        return drawn;
    }
    const auto [width, height] = Platform::PdfPictureSize(opened.Facts, longest);
    // Poppler paints its paper opaque; the page drawn once on white and once on black paper tells
    // how much of each pixel the page covers.
    const poppler::image onWhite = DrawPopplerPage(opened, width, height, 0xFFFFFFFF);
    const poppler::image onBlack = DrawPopplerPage(opened, width, height, 0xFF000000);
    // EncodeFromPapers walks both pictures with the size and stride of the white one, so a smaller
    // black one would be read past its end.
    if (onWhite.width() != onBlack.width() || onWhite.height() != onBlack.height()) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    // Encoding uses the size Poppler really delivered; ToRequestedSize then returns the bytes
    // unchanged if that is the wanted size and rescales them if not.
    drawn.Picture = ToRequestedSize(EncodeFromPapers(reinterpret_cast<const unsigned char*>(onWhite.const_data()),
                                        reinterpret_cast<const unsigned char*>(onBlack.const_data()), onWhite.width(),
                                        onWhite.height(), onWhite.bytes_per_row()),
        width, height);
    // The limit can only be applied now, since the compressed length is not known before encoding.
    if (static_cast<std::int64_t>(drawn.Picture.size()) > Platform::PdfMaximumPngBytes) {
        throw PdfPageError(PdfRefusal::TooLarge);
    }
    return drawn;
}

PopplerGreyPages::PopplerGreyPages(const std::string& file) : document_(OpenPopplerDocument(file)) {}

// Defined here because the header only declares poppler::document, and unique_ptr needs the
// complete type to delete it.
PopplerGreyPages::~PopplerGreyPages() = default;

// There is no facts-only path as in ReadPopplerPage: `longest` goes straight to PdfPictureSize, so
// the caller has to keep it in range.
DrawnPage PopplerGreyPages::Draw(std::int32_t number, std::int32_t longest) const
{
    const OpenedPage opened = OpenPopplerPage(*document_, number);
    const auto [width, height] = Platform::PdfPictureSize(opened.Facts, longest);
    // Poppler's own grey (its luminance of each colour) is within a level of the picture reader's
    // formula for the page laid on white, and needs neither a second draw nor a conversion.
    const poppler::image grey = DrawPopplerPage(opened, width, height, 0xFFFFFFFF, poppler::image::format_gray8);
    // Nothing rescales a grey picture, and the copy below reads exactly `width` bytes from each of
    // `height` rows, so any other size or format is refused.
    if (grey.width() != width || grey.height() != height || grey.format() != poppler::image::format_gray8) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    DrawnPage drawn {opened.Facts, {}};
    drawn.Picture.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Poppler pads its rows; the reply's are packed.
    for (std::int32_t y = 0; y < height; ++y) {
        const char* row = grey.const_data() + static_cast<std::ptrdiff_t>(y) * grey.bytes_per_row();
        std::memcpy(drawn.Picture.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), row,
            static_cast<std::size_t>(width));
    }
    return drawn;
}

}
