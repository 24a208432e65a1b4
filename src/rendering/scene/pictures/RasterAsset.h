// A decoded picture shared by reference count between scenes, caches and the builders that use it.
#pragma once

#include "core/json/JsonFwd.h"
#include "rendering/geometry/Path.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/pictures/RasterImage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Always held through a std::shared_ptr, which only keeps the object alive; the picture itself lives
// while References() > 0 and is freed at the step from one to zero. The count is atomic: a scene
// built on a batch's worker thread is disposed by the writer's thread while the worker's picture
// cache retains the same asset for the next scene.
class RasterAsset : public std::enable_shared_from_this<RasterAsset> {
    struct Token {};

public:
    using RectF = Orvane::Rendering::Geometry::RectF;

    // Takes the picture; Width and Height come from it, References starts at 1.
    static std::shared_ptr<RasterAsset> Create(
        Orvane::Rendering::RasterImage image, std::string hash, RectF inkRect, RectF visibleRect);
    RasterAsset(Token, Orvane::Rendering::RasterImage image, std::string hash, RectF inkRect, RectF visibleRect);

    RasterAsset(const RasterAsset&) = delete;
    RasterAsset& operator=(const RasterAsset&) = delete;

    // The oriented picture in premultiplied BGRA; null once it has been freed.
    const Orvane::Rendering::RasterImage* Image() const noexcept { return image_ ? &*image_ : nullptr; }
    // Lower-case hexadecimal SHA-256 of the encoded bytes, or of the derivation text of a transformed asset.
    const std::string& Hash() const noexcept { return hash_; }
    std::int32_t Width() const noexcept { return width_; }
    std::int32_t Height() const noexcept { return height_; }
    std::int32_t References() const noexcept { return references_.load(); }
    // Bounds of the pixels with alpha ≥ 1 (right and bottom exclusive); all zero when there is none.
    RectF InkRect() const noexcept { return inkRect_; }
    // Centres of the outermost pixels with alpha ≥ 3; the centre point when there is none.
    RectF VisibleRect() const noexcept { return visibleRect_; }
    // Width × Height × 4: what budgets and caches count a picture by.
    std::int64_t DecodedBytes() const;

    // One more reference; the same asset. Fails with ObjectDisposedError "RasterAsset" when no
    // reference is left.
    std::shared_ptr<RasterAsset> Retain();
    // One reference fewer; the picture is freed when the count drops from 1 to 0. Further calls only
    // lower the count.
    void Dispose() noexcept;

    // The element's picture bytes once its header passed the picture rules ("IMAGE_FORMAT",
    // "IMAGE_LIMIT"); the media check that construction hands to document validation.
    static std::vector<unsigned char> ValidateHeader(const Orvane::Core::Json& element);
    // Decodes the element's PNG or JPEG picture with its EXIF orientation applied; charges the budget
    // before every large allocation. Undecodable pictures fail with "IMAGE_FORMAT".
    static std::shared_ptr<RasterAsset> Decode(const Orvane::Core::Json& element, IRasterBudget& budget);
    // A new asset with the picture mirrored left-right and/or its colours inverted (alpha kept); this
    // asset keeps its references. Fails with ObjectDisposedError once the picture is freed.
    std::shared_ptr<RasterAsset> Transform(bool mirror, bool invert, IRasterBudget& budget) const;

private:
    std::optional<Orvane::Rendering::RasterImage> image_;
    std::string hash_;
    std::int32_t width_;
    std::int32_t height_;
    std::atomic<std::int32_t> references_ = 1;
    RectF inkRect_;
    RectF visibleRect_;
};

}
