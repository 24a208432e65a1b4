// The print plan of generated labels: one page per copy of every label source, checked for size
// before any printer is involved.
#pragma once

#include "appcore/plans/PreparedSourcePrint.h"
#include "core/document/DocumentFields.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>

namespace Tamsel {

// Static; UI thread only, because the scenes are built there.
class PrintSourcePlan {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    // One generated label: its document, the caller's tag for it and how many copies to print.
    struct Source {
        DocumentPtr Document = {};
        std::string Tag = {};
        std::int32_t Copies = 1;
    };

    // The scene of a source's document; the plan owns and disposes what it returns.
    using SceneFunction = std::function<std::unique_ptr<Scene>(const DocumentPtr&)>;
    // Lets the UI loop run once and returns when the plan may go on.
    using UiTurn = std::function<void()>;

    static constexpr std::int32_t MaxCopies = 999'999;
    // Page records are budgeted at 512 bytes each within 64 MiB: 131,072 pages.
    static constexpr std::int64_t PageRecordBytes = 512;
    static constexpr std::int64_t PlanBytes = 64LL * 1024 * 1024;
    static constexpr std::int64_t MaxPages = PlanBytes / PageRecordBytes;
    static constexpr std::size_t SourcesPerUiTurn = 16;

    // Every source's copies are checked before the first scene is built: outside 1 to 999,999 fails
    // with the Russian quantity message, no pages or more than MaxPages with the Russian size
    // message (both InvalidDataError). Each source's scene is built once, measured and disposed at
    // once; its page is repeated Copies times. With `yieldToUi` given it is called after every 16th
    // source. A stop requested before a source ends the build with CancelledError; any failure of
    // the scene function passes on unchanged, and nothing partial is returned.
    static PreparedSourcePrint Build(std::span<const Source> sources, const SceneFunction& scenes,
        const UiTurn& yieldToUi, std::stop_token cancellation);
};

}
