// The engine's decoded pictures, kept in its session's cache: the same picture bytes are decoded once while cached.
#include "rendering/text/TextEngine.h"

#include "core/json/ValueRules.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/text/TextCaches.h"

namespace Orvane::Rendering {

std::shared_ptr<Tamsel::RasterAsset> TextEngine::Raster(const Core::Json& element, Tamsel::IRasterBudget& budget)
{
    ThrowIfDisposed();
    const auto key = Core::ValueRules::Hash(Tamsel::RasterAsset::ValidateHeader(element));
    if (const auto cached = caches_.Pictures.Find(key)) {
        return cached->Asset()->Retain();
    }
    auto asset = Tamsel::RasterAsset::Decode(element, budget);
    const auto decodedBytes = static_cast<std::size_t>(asset->DecodedBytes());
    auto callers = asset->Retain();
    // A picture too large to keep gives its cache reference back at once.
    caches_.Pictures.Store(key, std::make_shared<const CachedPicture>(std::move(asset)), decodedBytes);
    return callers;
}

CachedPicture::~CachedPicture()
{
    asset_->Dispose();
}

}
