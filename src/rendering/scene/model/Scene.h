// The immutable scene of one label or one composed page, in points, and the handle's reference rules.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "rendering/scene/model/DeferredDigest.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/InkBox.h"
#include "rendering/scene/model/SceneElementSpans.h"
#include "rendering/scene/model/SceneImage.h"
#include "rendering/scene/model/ScenePath.h"
#include "rendering/scene/model/ScenePathOutline.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

using BarcodeRecordList = std::shared_ptr<const std::vector<BarcodeRecord>>;
using SceneOrder = std::shared_ptr<const std::vector<std::string>>;

// One handle on a scene. The content never changes and is shared between handles; each handle owns
// one reference on the asset of each of its images and nothing else. Whoever obtains a handle
// disposes it once: Dispose releases the pictures early, and a handle destroyed undisposed is
// disposed then. A finished scene may be read from other threads while its owner keeps the handle;
// Retain and Dispose stay on one thread.
class Scene {
public:
    struct Content {
        // SHA-256 of the scene body.
        DeferredDigest Digest = {};
        // Per element, in millimetres; none in page scenes.
        InkBoxMap InkBoxes = {};
        // The paper outline that drawing clips to; none in page scenes.
        std::optional<std::string> PaperSvg = {};
        // PaperSvg's outline when the scene is made from the numbers; otherwise read from the text.
        ScenePathOutline PaperOutline = {};
        double WidthPt = 0;
        double HeightPt = 0;
        // Missing lists become empty ones.
        ScenePathList Paths = {};
        GlyphRecordList Glyphs = {};
        BarcodeRecordList Codes = {};
        // The reference each record holds on its asset passes to the scene.
        std::vector<SceneImage> Images = {};
        // Element ids in drawing order; label scenes begin with "$paper" and "$background-image".
        SceneOrder Order = {};
        // Label scenes built from a shared document; none in page scenes and in handles that draw
        // other paths.
        SceneElementSpansPtr Spans = {};
    };

    // Takes over one reference on the asset of every image. An image without an asset fails with an
    // invalid-argument error, and then no reference is taken.
    explicit Scene(Content content);
    ~Scene();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Digest() const { return content_.Digest.Text(); }
    // A number no other content of this process had: handles retained from one another share it
    // unless they draw other paths. Frames tell their scenes apart by it, never by the digest, which
    // would write and hash the whole scene.
    std::uint64_t Generation() const noexcept { return generation_; }
    const InkBoxMap& InkBoxes() const noexcept { return content_.InkBoxes; }
    const std::optional<std::string>& PaperSvg() const noexcept { return content_.PaperSvg; }
    // PaperSvg's outline under non-zero winding: the one the scene was made with, or read from the
    // text once. Only for a scene with PaperSvg; text that does not read fails with "PATH_DATA".
    std::shared_ptr<const Orvane::Rendering::Geometry::Path> PaperOutline() const;
    double WidthPt() const noexcept { return content_.WidthPt; }
    double HeightPt() const noexcept { return content_.HeightPt; }
    bool Disposed() const noexcept { return disposed_; }
    // Never null.
    const ScenePathList& Paths() const noexcept { return content_.Paths; }
    const GlyphRecordList& Glyphs() const noexcept { return content_.Glyphs; }
    const BarcodeRecordList& Codes() const noexcept { return content_.Codes; }
    const std::vector<SceneImage>& Images() const noexcept { return content_.Images; }
    const SceneOrder& Order() const noexcept { return content_.Order; }
    const SceneElementSpansPtr& Spans() const noexcept { return content_.Spans; }

    // A further handle on the same content, each picture with one more reference; with `paths` given,
    // the new handle draws those paths instead (the digest stays, the spans go). Fails with ObjectDisposedError
    // "Scene" on a disposed handle; when an asset cannot be retained, the references already added
    // are dropped again and the failure passes on.
    std::unique_ptr<Scene> Retain(ScenePathList paths = nullptr) const;
    // Drops one reference on the asset of every image, in order; nothing on later calls.
    void Dispose() noexcept;

private:
    struct Retained {};
    Scene(Retained, Content content, std::uint64_t generation);

    Content content_;
    std::uint64_t generation_ = 0;
    bool disposed_ = false;
};

}
