// Label scenes for the editing session.
#include "editor/DocumentSession.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/scenes/SceneBuilder.h"
#include "barcode/BarcodeRules.h"
#include "core/json/Json.h"

#include <stdexcept>

namespace Tamsel {

namespace {

// Runs while the public constructor makes its scene function, so a null shaper throws before a
// session exists and the lambda can use its pointer unchecked.
std::shared_ptr<TextShaper> RequiredShaper(std::shared_ptr<TextShaper> shaper)
{
    if (!shaper) {
        throw std::invalid_argument("shaper");
    }
    return shaper;
}

// The session owns its scenes through this wrapper; destroying it disposes the scene.
class LabelDocumentScene final : public DocumentScene {
public:
    explicit LabelDocumentScene(std::unique_ptr<Tamsel::Scene> scene) : scene_(std::move(scene)) { }
    const Tamsel::Scene* Get() const noexcept { return scene_.get(); }

private:
    std::unique_ptr<Tamsel::Scene> scene_;
};

}

// Both ways to a scene meet here: the base class asks through Build and gets the scene wrapped,
// while BuildLabelScene calls BuildLabel for the bare one. Both end in the same scene function, so
// previews are built as the session's own scenes are.
class DocumentSession::Source final : public SceneSource {
public:
    Source(SceneFunction scenes, BarcodeCheck barcodes)
        : scenes_(std::move(scenes)),
          barcodes_(std::move(barcodes))
    {
        if (!scenes_) {
            throw std::invalid_argument("scenes");
        }
        if (!barcodes_) {
            throw std::invalid_argument("barcodes");
        }
    }

    std::unique_ptr<Tamsel::Scene> BuildLabel(
        const DocumentPtr& document, const Orvane::Rendering::DocumentChange* change) const
    {
        auto scene = scenes_(document, change);
        // A null result becomes an exception here, so the wrappers that Build makes hold a scene.
        if (!scene) {
            throw std::logic_error("The scene function gave no scene");
        }
        return scene;
    }

    std::unique_ptr<DocumentScene> Build(const DocumentPtr& document, const ElementChanges* changes) override
    {
        // Without changes the scene function gets a null change, not an empty one.
        if (!changes) {
            return std::make_unique<LabelDocumentScene>(BuildLabel(document, nullptr));
        }
        // Unchanged elements are copied from the base's scene. Construction trusts a base to differ
        // in elements alone: with other variables the document is compared with those built before.
        const auto* baseScene = static_cast<const LabelDocumentScene*>(changes->BaseScene);
        // The cast above relies on Build making no other kind of DocumentScene. A null base scene
        // stays null in the change.
        Orvane::Rendering::DocumentChange change {changes->Base, changes->Changed, false, baseScene ? baseScene->Get() : nullptr};
        // Base and Changed are dropped, but the pointer to the base's scene stays set.
        if (changes->VariablesChanged) {
            change.Base = nullptr;
            change.Changed.clear();
        }
        return std::make_unique<LabelDocumentScene>(BuildLabel(document, &change));
    }

    void CheckBarcode(const Orvane::Core::Json& element) override { barcodes_(element); }

private:
    SceneFunction scenes_;
    BarcodeCheck barcodes_;
};

DocumentSession::DocumentSession(std::shared_ptr<TextShaper> shaper, std::shared_ptr<EditClock> clock)
    : DocumentSession(
          [shaper = RequiredShaper(std::move(shaper))](const DocumentPtr& document,
              const Orvane::Rendering::DocumentChange* change) {
              return SceneBuilder::Build(document, shaper.get(), {}, nullptr, change);
          },
          [](const Orvane::Core::Json& element) { Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(element)); },
          std::move(clock))
{
}

DocumentSession::DocumentSession(SceneFunction scenes, BarcodeCheck barcodes, std::shared_ptr<EditClock> clock)
    : DocumentSession(std::make_shared<Source>(std::move(scenes), std::move(barcodes)), std::move(clock))
{
}

// Bases are initialised before members, so the base copies the pointer first and source_ may then
// take it by move. The session keeps the concrete type because BuildLabel is not an override of
// SceneSource.
DocumentSession::DocumentSession(std::shared_ptr<Source> source, std::shared_ptr<EditClock> clock)
    : EditableDocument(source, std::move(clock)),
      source_(std::move(source))
{
}

const Scene* DocumentSession::LabelScene() const noexcept
{
    const DocumentScene* scene = EditableDocument::Scene();
    // The base hands back the general type; the cast holds because the session's scenes come from
    // Source::Build.
    return scene ? static_cast<const LabelDocumentScene*>(scene)->Get() : nullptr;
}

std::unique_ptr<Tamsel::Scene> DocumentSession::BuildLabelScene(
    const DocumentPtr& document, const Orvane::Rendering::DocumentChange* change) const
{
    return source_->BuildLabel(document, change);
}

}
