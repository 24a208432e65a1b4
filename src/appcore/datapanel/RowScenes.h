// The label filled with one row after another and its preview scene, built where the rows differ.
#pragma once

#include "appcore/datapanel/RowDocuments.h"
#include "core/document/DocumentFields.h"
#include "data/TableData.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/TextShaper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// UI thread only. The scene of the first row filled is kept as the base of the ones after it: a
// row's scene copies every element the rows share from it and builds only those the row changes.
class RowScenes {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    struct Shown {
        // LabelTables::WithRow of the label; let go of it before asking for the next row, so that it
        // is rewritten rather than copied.
        DocumentPtr Document;
        // SceneBuilder::Build of the document.
        std::unique_ptr<Scene> LabelScene;
        // The document LabelScene was constructed from (Document filled and fitted), which its spans
        // answer for while it is held; often Document itself, so let go of it as of Document.
        DocumentPtr Built;
        // The ids of the elements in which LabelScene may differ from the scene the previous Build
        // gave, both copied from one first row's scene; none when it may differ anywhere.
        std::optional<std::vector<std::string>> ChangedSinceLast;
    };

    // Failures of filling and building reach the caller as SceneBuilder::Build gives them.
    Shown Build(const DocumentPtr& label, const TableData& table, std::int32_t row, TextShaper* shaper);

private:
    RowDocuments documents_;
    // The scene of documents_.Base(), and the base it was built from.
    DocumentPtr sceneBase_;
    std::unique_ptr<Scene> baseScene_;
    // Counts the base scenes built; the count of the one the last shown scene copied from, 0 when
    // that scene was built whole.
    std::uint64_t basesBuilt_ = 0;
    std::uint64_t lastCopiedFrom_ = 0;
};

}
