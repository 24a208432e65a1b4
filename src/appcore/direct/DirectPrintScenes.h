// The command functions of a direct run made from a label scene function that must run on the UI thread.
#pragma once

#include "appcore/route/ZiverPrintCommands.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/RenderingSession.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Tamsel {

class DirectPrintScenes {
public:
    // Builds the scene of label i (0-based); only on the UI thread.
    using SceneOf = std::function<std::unique_ptr<Scene>(std::int32_t index)>;
    // Runs the work on the UI thread and returns when it has run; the work itself never throws.
    using OnUiThread = std::function<void(const std::function<void()>& work)>;

    // Each label rasterised alone, with the setup lines on the first of a batch. A failure of the
    // scene function is raised on the calling (background) thread. Given the session that builds
    // the scenes, the rasters reuse its coverage masks; the session must outlive the run.
    static decltype(ZiverPrintCommandsRequest::Label) Label(ZiverPrinterRoute route, SceneOf scene, OnUiThread onUi,
        Orvane::Rendering::RenderingSession* session = nullptr);
    // All labels identical: the first label of the batch once, with the batch's count as copies.
    static decltype(ZiverPrintCommandsRequest::Batch) Batch(ZiverPrinterRoute route, SceneOf scene, OnUiThread onUi,
        Orvane::Rendering::RenderingSession* session = nullptr);
};

}
