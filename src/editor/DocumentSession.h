// The editing session of one open label (one tab): the editable document whose scenes are label
// scenes, built and barcode-checked as the application shows them.
#pragma once

#include "documents/editing/EditableDocument.h"
#include "rendering/scene/model/Scene.h"
#include "rendering/session/DocumentChange.h"

#include <functional>
#include <memory>

namespace Tamsel {

class TextShaper;

class DocumentSession final : public EditableDocument {
public:
    // The change is null unless the caller knows how the document came from one built before.
    using SceneFunction = std::function<std::unique_ptr<Tamsel::Scene>(
        const DocumentPtr& document, const Orvane::Rendering::DocumentChange* change)>;
    using BarcodeCheck = std::function<void(const Orvane::Core::Json& element)>;

    // Scenes by the application's scene builder with the shaper (fields as they print now, text
    // frames fitted); a barcode is checked by encoding it as shown.
    explicit DocumentSession(std::shared_ptr<TextShaper> shaper, std::shared_ptr<EditClock> clock = nullptr);
    // A session over other scene and barcode functions.
    DocumentSession(SceneFunction scenes, BarcodeCheck barcodes, std::shared_ptr<EditClock> clock = nullptr);

    // The scene of the current document, or null.
    const Tamsel::Scene* LabelScene() const noexcept;
    // A scene of another document built as the session builds its own (the editor's previews);
    // with the change that made it from a document built before, only that change is checked.
    std::unique_ptr<Tamsel::Scene> BuildLabelScene(
        const DocumentPtr& document, const Orvane::Rendering::DocumentChange* change = nullptr) const;

private:
    class Source;
    DocumentSession(std::shared_ptr<Source> source, std::shared_ptr<EditClock> clock);

    std::shared_ptr<Source> source_;
};

}
