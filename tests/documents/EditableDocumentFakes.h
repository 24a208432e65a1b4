// A scene source that counts what it builds and a clock the tests move by hand, for the editing
// session's tests.
#pragma once

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/editing/EditableDocumentServices.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace EditableDocumentFakes {

// Fails to render a document whose "title" is this text.
inline constexpr const char* UnrenderableTitle = "не рисуется";
// The barcode check refuses an element with this value.
inline constexpr const char* UnencodableValue = "не кодируется";

class FakeScenes final : public Tamsel::SceneSource {
public:
    // Each scene knows the document it was built from and keeps the live count.
    class Scene final : public Tamsel::DocumentScene {
    public:
        Scene(Orvane::Core::Json document, int& live) : document_(std::move(document)), live_(live) { ++live_; }
        ~Scene() override { --live_; }
        const Orvane::Core::Json& Document() const { return document_; }

    private:
        Orvane::Core::Json document_;
        int& live_;
    };

    std::unique_ptr<Tamsel::DocumentScene> Build(const std::shared_ptr<const Orvane::Core::Json>& document) override
    {
        ++builds;
        if (document->value("title", "") == UnrenderableTitle) {
            throw Tamsel::TamselError("TEST_UNRENDERABLE", "title");
        }
        return std::make_unique<Scene>(*document, live);
    }

    // Builds as Build does and notes the change it was told of.
    std::unique_ptr<Tamsel::DocumentScene> BuildChanged(const std::shared_ptr<const Orvane::Core::Json>& document,
        const std::shared_ptr<const Orvane::Core::Json>& base, const std::vector<std::size_t>& changed) override
    {
        changes.push_back({base, changed});
        return Build(document);
    }

    void CheckBarcode(const Orvane::Core::Json& element) override
    {
        checked.push_back(element);
        if (element.value("barcodeValue", "") == UnencodableValue) {
            throw Tamsel::TamselError("TEST_UNENCODABLE", "barcodeValue");
        }
    }

    struct Change {
        std::shared_ptr<const Orvane::Core::Json> base;
        std::vector<std::size_t> changed;
    };

    int builds = 0;
    std::vector<Change> changes;
    int live = 0; // scenes built and not yet disposed
    std::vector<Orvane::Core::Json> checked;
};

class ManualClock final : public Tamsel::EditClock {
public:
    std::int64_t Milliseconds() override { return now; }
    std::int64_t now = 1'000'000;
};

// The document a scene was built from.
inline const Orvane::Core::Json& SceneDocument(const Tamsel::DocumentScene* scene)
{
    return dynamic_cast<const FakeScenes::Scene&>(*scene).Document();
}

}
