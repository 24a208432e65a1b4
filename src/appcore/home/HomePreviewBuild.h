// One home-window picture of a recent document made away from the UI thread: the file read and
// hashed, its scene taken from the cache's copy or built anew, and drawn as PNG.
#pragma once

#include "appcore/home/HomeSceneCache.h"
#include "core/document/DocumentFields.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// The row's thumbnail, or the large preview of the selected row.
enum class HomePreviewSize { Thumbnail, Large };

struct HomePreviewRequest {
    // The recent entry's path, as the list holds it; the cache's key.
    std::string Path;
    HomePreviewSize Size = HomePreviewSize::Thumbnail;
    // The cache's entry for the path, when it has one (HomeSceneCache::Lookup).
    std::optional<HomeSceneCache::Known> Known;
};

struct HomePreviewResult {
    std::string Path;
    HomePreviewSize Size = HomePreviewSize::Thumbnail;
    // The hash of the file's bytes, once they were read.
    std::optional<std::string> Hash;
    // A scene built for this result, for the cache to keep (HomeSceneCache::Settle); none when the
    // known scene served or nothing was built.
    std::unique_ptr<Scene> Built;
    // The label alone on white.
    std::vector<unsigned char> Png;
    double WidthMm = 0;
    double HeightMm = 0;
    // Why there is no picture: the failure of reading, decoding, building or drawing.
    std::exception_ptr Failure;
};

class HomePreviewBuild {
public:
    HomePreviewBuild() = delete;

    // A document in, its scene out, with the shaper of the calling thread.
    using SceneOf = std::function<std::unique_ptr<Scene>(const Orvane::Core::DocumentFields::DocumentPtr&, TextShaper&)>;

    // The scene as the editor previews it (SceneBuilder::Build).
    static std::unique_ptr<Scene> PreviewScene(const Orvane::Core::DocumentFields::DocumentPtr& document,
        TextShaper& shaper);

    // The selection checked before and after the file is read whole (at most 64 MiB) and hashed;
    // the known scene drawn when the hash is the same, otherwise the bytes decoded as a label
    // document and built. Drawn at the size's resolution (HomePreviewResolution). Never throws:
    // every failure lands in Failure, with Hash kept when the bytes were read. Any thread; the
    // shaper is the calling thread's own.
    static HomePreviewResult Make(HomePreviewRequest request, TextShaper& shaper, const SceneOf& build);
};

}
