// The engine's bounded cache of decoded pictures: the same picture bytes are decoded once while cached.
#include "rendering/text/TextEngine.h"

#include "core/ValueRules.h"
#include "rendering/scene/RasterAsset.h"

namespace Orvane::Rendering {

std::shared_ptr<Tamsel::RasterAsset> TextEngine::Raster(const Core::Json& element, Tamsel::IRasterBudget& budget)
{
    ThrowIfDisposed();
    const auto key = Core::ValueRules::Hash(Tamsel::RasterAsset::ValidateHeader(element));
    if (auto* cached = pictures_.Find(key)) {
        pictures_.MoveToNewest(key);
        return (*cached)->Retain();
    }
    auto asset = Tamsel::RasterAsset::Decode(element, budget);
    const auto decodedBytes = asset->DecodedBytes();
    while (!pictures_.Empty()
           && (pictures_.Size() >= PictureCountLimit || pictures_.TotalBytes() + decodedBytes > PictureBytesLimit)) {
        pictures_.TakeOldest().value->Dispose();
    }
    pictures_.Insert(key, asset, decodedBytes);
    return asset->Retain();
}

}
