// The editing session of one open label (one tab): the editable document whose scenes are label
// scenes, built and barcode-checked as the application shows them.
#pragma once

#include "documents/editing/EditableDocument.h"
#include "rendering/scene/model/Scene.h"

#include <functional>
#include <memory>

namespace Tamsel {

class TextShaper;

class DocumentSession final : public EditableDocument {
public:
    using SceneFunction = std::function<std::unique_ptr<Tamsel::Scene>(const DocumentPtr& document)>;
    using BarcodeCheck = std::function<void(const Orvane::Core::Json& element)>;

    // Scenes by the application's scene builder with the shaper (fields as they print now, text
    // frames fitted); a barcode is checked by encoding it as shown.
    explicit DocumentSession(std::shared_ptr<TextShaper> shaper, std::shared_ptr<EditClock> clock = nullptr);
    // A session over other scene and barcode functions.
    DocumentSession(SceneFunction scenes, BarcodeCheck barcodes, std::shared_ptr<EditClock> clock = nullptr);

    // The scene of the current document, or null.
    const Tamsel::Scene* LabelScene() const noexcept;
    // A scene of another document built as the session builds its own (the editor's previews).
    std::unique_ptr<Tamsel::Scene> BuildLabelScene(const DocumentPtr& document) const;

private:
    class Source;
    DocumentSession(std::shared_ptr<Source> source, std::shared_ptr<EditClock> clock);

    std::shared_ptr<Source> source_;
};

}
