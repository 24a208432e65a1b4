// Scenes built and released on the UI thread, rasterised to printer commands on the calling thread.
#include "appcore/direct/DirectPrintScenes.h"

#include <exception>
#include <utility>

namespace Tamsel {

namespace {

// A scene handle that the UI thread both makes and disposes: its image references are counted there.
class UiScene {
public:
    // Builds the scene of one label through `onUi` and waits for it. If `make` throws, the
    // constructor throws the same exception on the calling thread; the destructor then does not
    // run, and `scene_` holds nothing that would need the UI thread.
    UiScene(const DirectPrintScenes::SceneOf& make, DirectPrintScenes::OnUiThread onUi, std::int32_t index)
        : onUi_(std::move(onUi))
    {
        std::exception_ptr failure;
        // Capturing locals by reference holds only because `onUi_` returns after the work has run.
        // The work may not throw, so the exception is carried out in `failure` and rethrown below.
        onUi_([&] {
            try {
                scene_ = make(index);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;
    ~UiScene()
    {
        // Reset explicitly: left to the member's own destructor, the scene would be released on
        // the calling thread.
        onUi_([this]() noexcept { scene_.reset(); });
    }

    const Scene* Get() const noexcept { return scene_.get(); }

private:
    // Kept as an own copy because the destructor needs it again.
    DirectPrintScenes::OnUiThread onUi_;
    std::unique_ptr<Scene> scene_;
};

Orvane::Rendering::CoverageMaskCache* MasksOf(Orvane::Rendering::RenderingSession* session)
{
    // The cache belongs to the session, and the returned command functions keep this bare pointer
    // for as long as they live.
    return session != nullptr ? &session->CoverageMasks() : nullptr;
}

}

decltype(ZiverPrintCommandsRequest::Label) DirectPrintScenes::Label(
    ZiverPrinterRoute route, SceneOf scene, OnUiThread onUi, Orvane::Rendering::RenderingSession* session)
{
    return [route = std::move(route), scene = std::move(scene), onUi = std::move(onUi), masks = MasksOf(session)](
               std::int32_t index, bool firstOfBatch) {
        // The scene lives until `Commands` has returned its result, then goes back to the UI
        // thread to be released.
        const UiScene label(scene, onUi, index);
        return route.Commands(label.Get(), firstOfBatch, 1, masks);
    };
}

decltype(ZiverPrintCommandsRequest::Batch) DirectPrintScenes::Batch(
    ZiverPrinterRoute route, SceneOf scene, OnUiThread onUi, Orvane::Rendering::RenderingSession* session)
{
    return [route = std::move(route), scene = std::move(scene), onUi = std::move(onUi), masks = MasksOf(session)](
               std::int32_t start, std::int32_t count) {
        // Only the scene at `start` is built: for start 0 and count 500 the scene function runs
        // once and 500 goes out as the copy count.
        const UiScene label(scene, onUi, start);
        return route.Commands(label.Get(), true, count, masks);
    };
}

}
