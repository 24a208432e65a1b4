// The label pictures a composition file carries: each placed or imported label whose picture is
// empty gets the picture of its document, so another program shows the file without building it.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel {

class TextShaper;

// Static; UI thread, like the scene building it uses.
class ZiverPictures {
public:
    ZiverPictures() = delete;

    // Objects nested deeper than this below the root are left alone.
    static constexpr int Depth = 8;

    // The composition bytes with every empty "previewPNGBase64" beside a "document" object filled
    // (one picture per distinct document text); a label that cannot be drawn keeps its empty value.
    // Bytes that are no JSON object, or that fail while walked, come back unchanged.
    static std::string WithZiverPictures(std::string_view bytes, TextShaper* shaper);
};

}
