// The immutable scene of one label or one composed page, in points, and the handle's reference rules.
#include "rendering/scene/model/Scene.h"

#include "core/services/ObjectDisposedError.h"
#include "rendering/geometry/SvgPathData.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace {

// Shared empty lists, so that a scene never hands out a null list.
template <class List>
void FillMissing(List& list)
{
    static const List Empty = std::make_shared<typename List::element_type>();
    if (!list) {
        list = Empty;
    }
}

std::uint64_t NextGeneration() noexcept
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Scene::Content Checked(Scene::Content content)
{
    for (const SceneImage& image : content.Images) {
        if (!image.Asset) {
            throw std::invalid_argument("A scene image needs a picture.");
        }
    }
    FillMissing(content.Paths);
    FillMissing(content.Glyphs);
    FillMissing(content.Codes);
    FillMissing(content.Order);
    return content;
}

}

std::shared_ptr<const Orvane::Rendering::Geometry::Path> Scene::PaperOutline() const
{
    const std::string& svg = content_.PaperSvg.value();
    return content_.PaperOutline.Get(svg, false, [&svg] { return Orvane::Rendering::Geometry::ReadSvgPathData(svg); });
}

Scene::Scene(Content content)
    : content_(Checked(std::move(content)))
    , generation_(NextGeneration())
{
}

Scene::Scene(Retained, Content content, std::uint64_t generation)
    : content_(std::move(content))
    , generation_(generation)
    , disposed_(true)
{
}

Scene::~Scene()
{
    Dispose();
}

std::unique_ptr<Scene> Scene::Retain(ScenePathList paths) const
{
    if (disposed_) {
        throw ObjectDisposedError("Scene");
    }
    Content copy = content_;
    std::uint64_t generation = generation_;
    if (paths) {
        copy.Paths = std::move(paths);
        copy.Spans.reset();
        generation = NextGeneration();
    }
    // The handle exists before it holds anything, and counts as disposed until every picture is
    // retained, so that no failure on the way leaves a reference behind.
    std::unique_ptr<Scene> handle(new Scene(Retained{}, std::move(copy), generation));
    const std::vector<SceneImage>& images = handle->content_.Images;
    std::size_t retained = 0;
    try {
        for (; retained < images.size(); ++retained) {
            images[retained].Asset->Retain();
        }
    } catch (...) {
        for (std::size_t i = 0; i < retained; ++i) {
            images[i].Asset->Dispose();
        }
        throw;
    }
    handle->disposed_ = false;
    return handle;
}

void Scene::Dispose() noexcept
{
    if (disposed_) {
        return;
    }
    disposed_ = true;
    for (const SceneImage& image : content_.Images) {
        image.Asset->Dispose();
    }
}

}
