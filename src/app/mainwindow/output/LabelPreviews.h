// The label previews the print window shows: the label filled as it would print now, its counters
// the given number of labels on, drawn about 600 pixels wide.
#pragma once

#include "core/document/DocumentFields.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace Tamsel {

class FieldCounterStore;
class Scene;
class TextShaper;

class LabelPreviews {
public:
    LabelPreviews() = delete;

    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    // The most and fewest dots an inch a preview is drawn at, and the pixels a label wants across.
    static constexpr std::int32_t MostDpi = 600;
    static constexpr std::int32_t FewestDpi = 72;

    // The document's fields filled at the print clock's time, a counter showing the number `number`
    // labels after the one it shows now (the one it shows now when that step fails), and built
    // as a preview. None when the label cannot be built (a coded, invalid-data or argument failure).
    static std::unique_ptr<Scene> PreviewScene(
        const DocumentPtr& document, std::int32_t number, const FieldCounterStore& counters, TextShaper* shaper);
    // PreviewScene's picture; a null picture when there is no scene.
    static QImage RenderPreview(
        const DocumentPtr& document, std::int32_t number, const FieldCounterStore& counters, TextShaper* shaper);
    // 600 divided by the width in inches (below one inch counts as one), within 72 .. 600, truncated.
    static std::int32_t PreviewDpi(double widthPoints);
    // The scene drawn at PreviewDpi on a transparent background.
    static QImage PreviewBitmap(const Scene& scene);
};

}
