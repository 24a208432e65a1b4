// The label as the barcode checks see it: its visible scene, and the answer to their one question
// whether another element leaves ink inside a barcode or its quiet zone.
#pragma once

#include "barcode/BarcodePoint.h"
#include "barcode/quality/VisibleContentProbe.h"
#include "core/json/JsonFwd.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

// Lives inside one preflight computation, on the thread that owns the shaper.
class BarcodeVisibleContent final : public Orvane::Barcode::VisibleContentProbe {
public:
    // Builds the scene of the document as designed (never mirrored or inverted) with the shaper's
    // text engine, a new budget for each operation, and the application's barcode metrics.
    // Construction's errors pass on.
    BarcodeVisibleContent(const Orvane::Core::Json& document, TextShaper& shaper);
    // Releases the scene.
    ~BarcodeVisibleContent() override;

    BarcodeVisibleContent(const BarcodeVisibleContent&) = delete;
    BarcodeVisibleContent& operator=(const BarcodeVisibleContent&) = delete;

    const Scene& VisibleScene() const noexcept { return *scene_; }
    // Visible barcodes that left no bars in the scene because they failed to encode or fit.
    const std::vector<Orvane::Rendering::SceneConstruction::SkippedBarcode>& SkippedBarcodes() const noexcept
    {
        return skipped_;
    }

    void Dispose() noexcept;

    bool HasVisibleContent(const Orvane::Core::Json& element, std::span<const BarcodePoint> polygon,
        const std::optional<std::string>& coveringId) const override;
    Orvane::Barcode::InkReach Reach(const Orvane::Core::Json& element) const override;

private:
    std::unique_ptr<Scene> scene_;
    std::vector<Orvane::Rendering::SceneConstruction::SkippedBarcode> skipped_;
};

}
