// The growing content of one scene construction and the rules all elements share: element paths,
// ink boxes, counted pictures and the picture references held until the scene takes them.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "rendering/construction/ElementFrame.h"
#include "rendering/geometry/Path.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/InkBox.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/scene/model/RasterBudget.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/scene/model/SceneImage.h"
#include "rendering/scene/model/ScenePath.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Orvane::Rendering::Construction {

class ConstructionState {
public:
    explicit ConstructionState(Tamsel::IRasterBudget& budget) : budget_(&budget) {}
    // Releases the reference held on every collected picture: a construction that fails leaves none.
    ~ConstructionState();

    ConstructionState(const ConstructionState&) = delete;
    ConstructionState& operator=(const ConstructionState&) = delete;

    // What the current element charges.
    Tamsel::IRasterBudget& Budget() const noexcept { return *budget_; }

    // Makes another budget current until destroyed (a text element's recording budget).
    class BudgetScope {
    public:
        BudgetScope(ConstructionState& state, Tamsel::IRasterBudget& budget)
            : state_(state)
            , previous_(state.budget_)
        {
            state.budget_ = &budget;
        }
        ~BudgetScope() { state_.budget_ = previous_; }
        BudgetScope(const BudgetScope&) = delete;
        BudgetScope& operator=(const BudgetScope&) = delete;

    private:
        ConstructionState& state_;
        Tamsel::IRasterBudget* previous_;
    };

    std::vector<Tamsel::ScenePath>& Paths() noexcept { return paths_; }
    // The paths appended since `from`, their outlines read first, so that these copies and the
    // paths of this scene share them: a cached element is then never read again by drawing.
    Tamsel::ScenePathList ReadPathsFrom(std::size_t from) const;
    std::vector<Tamsel::GlyphRecord>& Glyphs() noexcept { return glyphs_; }
    std::vector<Tamsel::BarcodeRecord>& Codes() noexcept { return codes_; }
    std::vector<Tamsel::SceneImage>& Images() noexcept { return images_; }

    // A path in the element frame, charged to the budget, then (unless hidden or fully
    // transparent) turned by M, its ink recorded, moved to the element's place and appended with
    // the given kind or else the element's. A positive stroke width strokes the path.
    void AddElementPath(const ElementFrame& frame, const Geometry::Path& path, std::uint32_t argb, float strokeWidth,
                        const std::optional<std::string>& kind = std::nullopt);
    // Widens the element's ink box by a rectangle in points in its turned frame; nothing for an
    // empty rectangle or a hidden element.
    void RecordInk(const ElementFrame& frame, Geometry::RectF rect);
    std::optional<Tamsel::InkBox> InkOf(const std::string& id) const;
    void SetInk(const std::string& id, const Tamsel::InkBox& ink) { inks_[id] = ink; }
    // Every ink box of another scene but those of `except`, before anything has ink here.
    void CopyInk(const std::map<std::string, Tamsel::InkBox>& from, const std::vector<std::string>& except);

    // Counts a picture's decoded bytes once per content hash; returns the running total.
    std::int64_t CountPicture(const Tamsel::RasterAsset& asset);
    // Takes over the image's reference on its asset.
    void AddImage(Tamsel::SceneImage image);

    // The collected content with `order`, the lists moved out (construction ends here); the images
    // stay held here until HandOverImages.
    Tamsel::Scene::Content Content(Tamsel::SceneOrder order, double widthPt, double heightPt,
                                   const Tamsel::ScenePath& paper);
    // The scene now owns the references of the images; nothing is released here any more.
    void HandOverImages() noexcept { images_.clear(); }

private:
    Tamsel::IRasterBudget* budget_;
    std::vector<Tamsel::ScenePath> paths_;
    std::vector<Tamsel::GlyphRecord> glyphs_;
    std::vector<Tamsel::BarcodeRecord> codes_;
    std::vector<Tamsel::SceneImage> images_;
    std::map<std::string, Tamsel::InkBox> inks_;
    std::set<std::string> countedPictures_;
    std::int64_t pictureBytes_ = 0;
};

}
