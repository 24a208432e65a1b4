/*
 * Produces PDFs for tests by two routes. One draws pages through Cairo straight into a file, as
 * vector rectangles or as embedded pictures, and throws if the finished surface reports a failure.
 * The other composes the bytes in memory and returns them: a helper lays out the objects and their
 * offset table, and its caller repeats it with other paddings until the length fits.
 */
#include "support/PdfPageFixtures.h"


#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace PdfPageFixtures {

namespace {

// Up to ten significant digits without trailing zeros: 200 gives "200", 12.5 gives "12.5".
std::string PdfFixtureNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Objects are numbered in the order written: 1 the catalog, 2 the page tree, from 3 the pages,
// then the encryption dictionary if asked for. A padding above 0 adds padding + 2 bytes, for the
// percent sign and the newline; 0 or less adds nothing.
std::string HandPdfBody(const HandPdf& given, std::int64_t padding)
{
    HandPdf pdf = given;
    if (pdf.Pages.empty()) {
        pdf.Pages.push_back(HandPage {});
    }
    std::string text = "%PDF-1.4\n";
    if (padding > 0) {
        text += "%" + std::string(static_cast<std::size_t>(padding), 'x') + "\n";
    }
    std::vector<std::size_t> offsets;
    const auto object = [&](const std::string& body) {
        // Taken before the object is appended, so the offset is the byte where its number starts.
        offsets.push_back(text.size());
        text += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (std::size_t i = 0; i < pdf.Pages.size(); ++i) {
        kids += std::to_string(3 + i) + " 0 R ";
    }
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pdf.Pages.size()) + " >>");
    for (const HandPage& page : pdf.Pages) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [" + PdfFixtureNumber(page.X) + " " + PdfFixtureNumber(page.Y)
            + " " + PdfFixtureNumber(page.X + page.Width) + " " + PdfFixtureNumber(page.Y + page.Height)
            + "] /Rotate " + std::to_string(page.Rotation) + " >>");
    }
    std::string trailerExtra;
    if (pdf.Encrypted) {
        const std::string hash(64, 'a');
        object("<< /Filter /Standard /V 1 /R 2 /O <" + hash + "> /U <" + hash + "> /P -4 >>");
        // The dictionary was the last object added, so the count is its number: 4 in a file of one
        // page.
        trailerExtra = " /Encrypt " + std::to_string(offsets.size()) + " 0 R /ID [<0123456789abcdef0123456789abcdef>"
            "<0123456789abcdef0123456789abcdef>]";
    }
    const std::size_t xref = text.size();
    // One more than the objects written, because the free entry 0 is in the table too.
    text += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[24];
        // An entry must be exactly 20 bytes, since readers reach entry n by multiplication; the
        // space before the newline makes up the length.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        text += entry;
    }
    text += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R" + trailerExtra
        + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return text;
}

}

ModulePicture ModulePictureOf(const std::vector<DarkRect>& marks, double x, double y, double module)
{
    ModulePicture picture {x, y, module, 0, 0, {}};
    // Rounds to the nearest module edge, so a quotient of 2.9999 still gives 3. With origin 10 and
    // module 2.5, a mark from 15 to 20 covers columns 2 and 3. Marks must not start left of or
    // above the origin, which would give a negative index.
    const auto cell = [&](double at, double origin) { return static_cast<int>(std::lround((at - origin) / module)); };
    for (const DarkRect& mark : marks) {
        picture.Columns = std::max(picture.Columns, cell(mark.X + mark.Width, x));
        picture.Rows = std::max(picture.Rows, cell(mark.Y + mark.Height, y));
    }
    picture.Dark.assign(static_cast<std::size_t>(picture.Columns * picture.Rows), false);
    for (const DarkRect& mark : marks) {
        for (int row = cell(mark.Y, y); row < cell(mark.Y + mark.Height, y); ++row) {
            for (int column = cell(mark.X, x); column < cell(mark.X + mark.Width, x); ++column) {
                picture.Dark[static_cast<std::size_t>(row * picture.Columns + column)] = true;
            }
        }
    }
    return picture;
}

// Needs at least one page, as the first one's size creates the surface.
void WriteMarkedPdf(const std::string& path, const std::vector<MarkedPage>& pages)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pages.front().Size.Width, pages.front().Size.Height);
    cairo_t* context = cairo_create(surface);
    for (const MarkedPage& page : pages) {
        // Must come before anything is drawn on the page, or the size does not apply to it.
        cairo_pdf_surface_set_size(surface, page.Size.Width, page.Size.Height);
        cairo_set_source_rgb(context, 0, 0, 0);
        for (const DarkRect& mark : page.Marks) {
            cairo_rectangle(context, mark.X, mark.Y, mark.Width, mark.Height);
        }
        cairo_fill(context);
        for (const ModulePicture& picture : page.Pictures) {
            cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.Columns, picture.Rows);
            cairo_surface_flush(pixels);
            unsigned char* data = cairo_image_surface_get_data(pixels);
            const int stride = cairo_image_surface_get_stride(pixels);
            for (int row = 0; row < picture.Rows; ++row) {
                auto* line = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
                for (int column = 0; column < picture.Columns; ++column) {
                    line[column] = picture.Dark[static_cast<std::size_t>(row * picture.Columns + column)] ? 0 : 0xFFFFFF;
                }
            }
            // Cairo has to be told that its pixels were written directly, or it may go on using
            // what it held before.
            cairo_surface_mark_dirty(pixels);
            cairo_save(context);
            cairo_translate(context, picture.X, picture.Y);
            cairo_scale(context, picture.Module, picture.Module);
            cairo_set_source_surface(context, pixels, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_NEAREST);
            cairo_paint(context);
            cairo_restore(context);
            cairo_surface_destroy(pixels);
        }
        cairo_show_page(context);
    }
    cairo_destroy(context);
    cairo_surface_finish(surface);
    // Finishing writes out the rest of the file, so a status read earlier could miss a failed
    // write.
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("Cairo could not write " + path);
    }
}

void WriteCairoPdf(const std::string& path, const std::vector<PageSize>& pages, bool paintLeftHalf)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), pages.front().Width, pages.front().Height);
    cairo_t* context = cairo_create(surface);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        cairo_pdf_surface_set_size(surface, pages[i].Width, pages[i].Height);
        if (i == 0 && paintLeftHalf) {
            cairo_set_source_rgb(context, 1, 0, 0);
            cairo_rectangle(context, 0, 0, pages[i].Width / 2, pages[i].Height);
            cairo_fill(context);
        }
        cairo_show_page(context);
    }
    cairo_destroy(context);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("Cairo could not write " + path);
    }
}

std::string WriteHandPdf(const HandPdf& pdf)
{
    if (pdf.Length <= 0) {
        return HandPdfBody(pdf, 0);
    }
    // The padding moves every offset, and a longer offset may take another digit: settle in a few rounds.
    std::int64_t padding = pdf.Length - static_cast<std::int64_t>(HandPdfBody(pdf, 0).size()) - 2;
    // Table entries keep their ten digits; only the startxref number can change width. If it grows
    // from 3 digits to 4, the first text is one byte too long, and the difference of -1 corrects
    // the padding for the next round. A length below the unpadded size, or one or two bytes above
    // it, cannot be met and ends in the exception.
    for (int round = 0; round < 4; ++round) {
        const std::string text = HandPdfBody(pdf, padding);
        const std::int64_t difference = pdf.Length - static_cast<std::int64_t>(text.size());
        if (difference == 0) {
            return text;
        }
        padding += difference;
    }
    throw std::runtime_error("no padding gives the length asked for");
}

}
