// Small PDFs for the page service's tests: drawn with Cairo, or written object by object where
// Cairo cannot say it (a page's rotation, a password, an exact file length).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PdfPageFixtures {

struct PageSize {
    double Width = 0;
    double Height = 0;
};

// One Cairo page per size; with `paintLeftHalf` the first page's left half is opaque red and its
// right half left unpainted.
void WriteCairoPdf(const std::string& path, const std::vector<PageSize>& pages, bool paintLeftHalf = false);

// A filled black rectangle, in points from the page's top left.
struct DarkRect {
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
};

// A symbol embedded as a picture of one pixel a module, drawn `Module` points a pixel without smoothing.
struct ModulePicture {
    double X = 0;
    double Y = 0;
    double Module = 1;
    int Columns = 0;
    int Rows = 0;
    // Columns × Rows, row by row: true for a dark module.
    std::vector<bool> Dark;
};

// The dark rectangles of a symbol drawn with its top left at (x, y), as a picture of one pixel a module.
ModulePicture ModulePictureOf(const std::vector<DarkRect>& marks, double x, double y, double module);

// Dark marks put on a page the two ways code files carry symbols: as vector paths, or as pictures.
struct MarkedPage {
    PageSize Size {595, 842};
    std::vector<DarkRect> Marks;
    std::vector<ModulePicture> Pictures;
};

void WriteMarkedPdf(const std::string& path, const std::vector<MarkedPage>& pages);

struct HandPage {
    // The media box as written: x, y, x + width, y + height.
    double X = 0;
    double Y = 0;
    double Width = 200;
    double Height = 100;
    int Rotation = 0;
};

struct HandPdf {
    // None: one page of 200 × 100 points.
    std::vector<HandPage> Pages;
    // Needs a password no one knows.
    bool Encrypted = false;
    // Above 0: a comment after the header makes the file exactly this long.
    std::int64_t Length = 0;
};

std::string WriteHandPdf(const HandPdf& pdf);

}
