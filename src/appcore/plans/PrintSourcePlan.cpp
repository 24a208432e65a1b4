// The print plan of generated labels: one page per copy of every label source.
#include "appcore/plans/PrintSourcePlan.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"
#include "rendering/pdf/CancelledError.h"

#include <utility>
#include <vector>

namespace Tamsel {
namespace {

// Fails before any scene is built, whichever entry is wrong.
std::int64_t TotalPages(std::span<const PrintSourcePlan::Source> sources)
{
    std::int64_t total = 0;
    for (const PrintSourcePlan::Source& source : sources) {
        if (source.Copies < 1 || source.Copies > PrintSourcePlan::MaxCopies) {
            throw InvalidDataError("Количество источника должно быть 1–999999");
        }
        // At most 999,999 per source: 64 bits would overflow only past 9.2e12 sources.
        total += source.Copies;
    }
    // An empty source list leaves the total at 0 and is refused here too. The bound is on the
    // memory of the page records, so it limits all sources together.
    if (total < 1 || total * PrintSourcePlan::PageRecordBytes > PrintSourcePlan::PlanBytes) {
        throw InvalidDataError("План печати слишком большой; выберите меньшую группу строк или копий");
    }
    return total;
}

// Copies stays 1 because Build repeats the whole record for each copy.
PrintPagePlan Measure(const Scene& scene)
{
    return PrintPagePlan{
        .WidthMM = scene.WidthPt() / Orvane::Core::PointsPerMM,
        .HeightMM = scene.HeightPt() / Orvane::Core::PointsPerMM,
        .SceneDigest = scene.Digest(),
        .Copies = 1,
    };
}

}

PreparedSourcePrint PrintSourcePlan::Build(std::span<const Source> sources, const SceneFunction& scenes,
    const UiTurn& yieldToUi, std::stop_token cancellation)
{
    // The total is exact, so both lists are reserved once and do not grow while scenes are built.
    const auto total = static_cast<std::size_t>(TotalPages(sources));
    std::vector<PrintPagePlan> pages;
    std::vector<std::int32_t> indices;
    pages.reserve(total);
    indices.reserve(total);

    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Asked once per source, before its scene is made; a stop during a scene takes effect at
        // the next source.
        if (cancellation.stop_requested()) {
            throw CancelledError();
        }
        const std::unique_ptr<Scene> scene = scenes(sources[i].Document);
        if (!scene) {
            throw InvalidOperationError("The scene function gave no scene");
        }
        const PrintPagePlan page = Measure(*scene);
        // One scene serves all copies of its source. Both lists grow by the same amount, which
        // keeps them aligned: copies 2, 1, 3 give six pages with indices 0, 0, 1, 2, 2, 2.
        pages.insert(pages.end(), static_cast<std::size_t>(sources[i].Copies), page);
        indices.insert(indices.end(), static_cast<std::size_t>(sources[i].Copies), static_cast<std::int32_t>(i));
        // Disposed once measured, so a long plan does not hold the scenes of earlier sources.
        scene->Dispose();
        // True after each full group of SourcesPerUiTurn sources, not at the first one; an empty
        // function means no yielding.
        if (yieldToUi && i % SourcesPerUiTurn == SourcesPerUiTurn - 1) {
            yieldToUi();
        }
    }

    return PreparedSourcePrint{
        .Plan = SoftwarePrintPlan{
            .Pages = std::make_shared<const std::vector<PrintPagePlan>>(std::move(pages)),
            .Scale = "100%",
            .MarginMM = 0,
            .Purpose = "data-label",
        },
        .SourceIndices = std::make_shared<const std::vector<std::int32_t>>(std::move(indices)),
    };
}

}
