// Label scenes through the system print dialog, each page a retained handle the printing disposes.
#include "printentry/PrintScenes.h"

#include "printentry/PrintEntry.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <stop_token>
#include <utility>

namespace Tamsel {
namespace {

// Turns ready scenes into a print plan and hands it to the print entry with a source of pages.
// PlanOf and the page source both follow the order of the same vector, so page i of the plan and
// scene i must stay matched. Scene sizes are in points and are divided by this factor, 72 / 25.4,
// so 283.46 pt becomes about 100 mm.
constexpr double ScenePointsPerMm = 2.834645669291339;

}

SoftwarePrintPlan PrintScenes::PlanOf(const std::vector<std::unique_ptr<Scene>>& scenes, std::string purpose)
{
    std::vector<PrintPagePlan> pages;
    pages.reserve(scenes.size());
    for (const std::unique_ptr<Scene>& scene : scenes) {
        pages.push_back({.WidthMM = scene->WidthPt() / ScenePointsPerMm,
            .HeightMM = scene->HeightPt() / ScenePointsPerMm,
            .SceneDigest = scene->Digest(),
            .Copies = 1});
    }
    return {.Pages = std::make_shared<const std::vector<PrintPagePlan>>(std::move(pages)),
        .Scale = "100%",
        .MarginMM = 0,
        .Purpose = std::move(purpose)};
}

QCoro::Task<bool> PrintScenes::Print(
    PrintEntry& entry, QWidget* owner, const std::vector<std::unique_ptr<Scene>>& scenes, std::string purpose)
{
    SoftwarePrintPlan plan = PlanOf(scenes, std::move(purpose));
    // Holds the vector by reference, so it must outlive the awaited Show. An index outside it
    // makes at() throw; a negative one converts to a huge size_t and throws too.
    PrintEntry::PageProvider pages = [&scenes](std::int32_t index) { return scenes.at(std::size_t(index))->Retain(); };
    PrintEntry::CurrentData always;
    PrintEntry::OnSent unheard;
    co_return co_await entry.Show(owner, std::move(plan), std::move(pages), std::stop_token(), std::move(always), false,
        std::move(unheard));
}

}
