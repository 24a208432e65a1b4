// One page of a PDF made ready on any thread: its finished content stream and what it draws by name.
#pragma once

#include "rendering/pdf/PdfOutlineSet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// Everything the document writer needs of a page, so that the one thread that writes the file only
// appends objects. Names are the page's own (its resources are its own dictionary); the writer gives
// a form or a picture met on an earlier page that page's object again.
struct PdfPage {
    // An outline the content draws by reference, with its ink inherited from where it is drawn.
    struct Form {
        std::string Name;
        // Filled in the ink it is drawn with; the same outline on other pages is the same object.
        PdfOutlineSet::Outline Outline;
        // Left, top, right, bottom in the form's space.
        double Box[4] = {};
    };

    // A picture: its colours and, when any pixel is not opaque, its alpha, both Flate-compressed.
    struct Picture {
        std::string Name;
        // The asset's hash: a picture is written once for the document.
        std::string Key;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::string Colour;
        std::string Alpha;
    };

    // A graphics state giving fills and strokes this opacity.
    struct Opacity {
        std::string Name;
        double Alpha = 1;
    };

    // What the document budget charges for a picture the page shows or hides, once per key.
    struct PictureCharge {
        std::string Key;
        std::int64_t Bytes = 0;
    };

    // The scene's size, which the page-box correction gives the page.
    double WidthPt = 0;
    double HeightPt = 0;
    // The box it is written with: the size in single precision rounded up to whole points.
    double BoxWidth = 0;
    double BoxHeight = 0;
    // The Flate-compressed content stream.
    std::string Content;
    std::vector<Form> Forms;
    std::vector<Picture> Pictures;
    std::vector<Opacity> Opacities;
    // What its scene was charged while drawn (PdfPageWriter::Charge), and its pictures.
    std::int64_t SceneCharge = 0;
    std::vector<PictureCharge> PictureCharges;
};

}
