// The label filled with one row after another and its preview scene, built where the rows differ.
#include "appcore/datapanel/RowScenes.h"

#include "appcore/scenes/SceneBuilder.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "rendering/session/DocumentChange.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace Tamsel {

RowScenes::Shown RowScenes::Build(const DocumentPtr& label, const TableData& table, std::int32_t row, TextShaper* shaper)
{
    Shown shown{.Document = documents_.WithRow(label, table, row), .LabelScene = nullptr, .Built = nullptr,
        .ChangedSinceLast = std::nullopt};
    const auto build = [&](const Orvane::Rendering::DocumentChange* change) {
        SceneBuilder::Shown built = SceneBuilder::BuildShown(shown.Document, shaper, change);
        shown.LabelScene = std::move(built.LabelScene);
        shown.Built = std::move(built.Built);
    };
    const std::uint64_t lastCopiedFrom = std::exchange(lastCopiedFrom_, 0);
    const DocumentPtr& base = documents_.Base();
    if (!base || shown.Document == label) {
        build(nullptr);
        return shown;
    }
    if (base != sceneBase_) {
        baseScene_.reset();
        sceneBase_ = base;
        ++basesBuilt_;
        // Built as any label is, so that the session keeps the base for the rows to be compared with.
        // A first row the label cannot show must not keep the others from showing: without a base
        // they are built whole, and each fails or shows on its own data.
        try {
            baseScene_ = SceneBuilder::Build(base, shaper);
        } catch (const TamselError&) {
        } catch (const InvalidDataError&) {
        } catch (const std::invalid_argument&) {
        }
    }
    if (!baseScene_) {
        build(nullptr);
        return shown;
    }
    // Passing: the row's document is not kept, so it stays ours to rewrite for the next row.
    const Orvane::Rendering::DocumentChange change{
        .Base = base, .Changed = documents_.ChangedElements(), .Passing = true, .BaseScene = baseScene_.get()};
    build(&change);
    if (lastCopiedFrom == basesBuilt_) {
        // Both copies of the base but for the elements the rows change.
        const Orvane::Core::Json& elements = shown.Document->at("elements");
        shown.ChangedSinceLast.emplace();
        for (const std::size_t position : documents_.ChangedElements()) {
            shown.ChangedSinceLast->push_back(Orvane::Core::ValueRules::S(elements[position], "id"));
        }
    }
    lastCopiedFrom_ = basesBuilt_;
    return shown;
}

}
