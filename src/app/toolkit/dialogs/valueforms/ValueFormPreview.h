// The picture of a value form's label or sheet values: a blank label or an empty sheet built from
// them and rasterised small enough for the form's preview pane.
#pragma once

#include "core/json/JsonFwd.h"

#include <QImage>

#include <memory>

namespace Tamsel {

class Scene;
class TextShaper;

// One per form; its text shaper is made at the first picture and kept until Dispose. UI thread only.
class ValueFormPreview {
public:
    // The image's longer side at most, in pixels.
    static constexpr int LongestSide = 420;

    ValueFormPreview();
    ~ValueFormPreview();
    ValueFormPreview(const ValueFormPreview&) = delete;
    ValueFormPreview& operator=(const ValueFormPreview&) = delete;

    // Values holding "widthMM" or "pageWidthMM" are shown with a preview.
    static bool Wanted(const Orvane::Core::Json& values);
    // min(96, 420 × 72 / the longer side in points): never more than 96 dpi, never a side over 420 pixels.
    static double Dpi(const Scene& scene);

    // With "widthMM", a blank 58 × 40 mm label whose label settings are the values; otherwise an
    // empty sheet of the values as its format, with the cut border. Fails as building or
    // rasterising fails (the shaper's fonts, the values, the raster's limits).
    QImage Picture(const Orvane::Core::Json& values);
    // Frees the shaper; a later picture makes a new one.
    void Dispose();

private:
    std::unique_ptr<Scene> Build(const Orvane::Core::Json& values);

    std::unique_ptr<TextShaper> shaper_;
};

}
