// The application's way to a label scene: fields filled as they print now, text frames grown and
// shrunk, then constructed with the application's shaper, barcode policy and budgets.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <cstdint>
#include <memory>

namespace Tamsel {

// Static; UI thread only. Nothing is cached or retried: every failure of filling, fitting,
// validation or construction reaches the caller unchanged.
class SceneBuilder {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    using Trace = Orvane::Rendering::SceneConstruction::Trace;

    // The scene a preview shows: marking codes with their samples, and barcodes that fail to encode
    // or fit left out. Without a shaper frames are not fitted and a temporary shaper constructs;
    // without a budget construction makes its own, so the 128 MiB cap applies per scene. A change
    // that made the document from another says what construction need not compare; it counts only
    // while filling and fitting leave the document as it is.
    static std::unique_ptr<Scene> Build(const DocumentPtr& document, TextShaper* shaper, const Trace& trace = {},
        IRasterBudget* budget = nullptr, const Orvane::Rendering::DocumentChange* change = nullptr);

    // Build's scene with the document it was constructed from (filled and fitted), which its
    // spans answer for while someone holds it.
    struct Shown {
        std::unique_ptr<Scene> LabelScene;
        DocumentPtr Built;
    };
    static Shown BuildShown(const DocumentPtr& document, TextShaper* shaper, const Orvane::Rendering::DocumentChange* change);

    // The scene to print. Fails with "HONEST_SIGN_UNFIXED" while an element still uses an unfixed
    // marking code, and with the failure of the first visible barcode that would be left out (its
    // "BARCODE_..." code and text), so that no label leaves the printer without a barcode it shows.
    static std::unique_ptr<Scene> BuildForPrint(const DocumentPtr& document, TextShaper* shaper,
        const Trace& trace = {}, IRasterBudget* budget = nullptr);

    // The scene a label printer prints at `dpi`: as BuildForPrint, with the modules of the barcodes
    // snapped to whole printer dots first (BarcodePolicy::SnapToPrinterDots). A module between two
    // whole numbers of dots prints bars of uneven widths, which some scanners do not read.
    static std::unique_ptr<Scene> BuildForLabelPrinter(
        const DocumentPtr& document, std::int32_t dpi, TextShaper* shaper);
    // The construction of the document as it prints, with the visible barcodes left out listed
    // instead of failing: filled and fitted as BuildForPrint, snapped to whole printer dots first
    // at a dpi above 0.
    static Orvane::Rendering::SceneConstruction::Result ComposeForPrint(
        const DocumentPtr& document, std::int32_t dpi, TextShaper* shaper);

    // Construction of the document as it is, with the skipped barcodes listed.
    static Orvane::Rendering::SceneConstruction::Result Compose(const Orvane::Core::Json& document,
        TextShaper* shaper, const Trace& trace = {}, IRasterBudget* budget = nullptr);
};

}
