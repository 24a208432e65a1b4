// What an editing session needs from its owner: the scene of a document, the barcode check and a
// monotonic clock. The scene's drawing lives in libraries above this one, so it is reached only
// through these interfaces.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

// A scene built from a document. Destroying it disposes it; the session owns the scenes it builds.
class DocumentScene {
public:
    virtual ~DocumentScene() = default;
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // The scene of the document; throws when the document cannot be rendered. The document is
    // shared and never changes, so a source may keep it.
    virtual std::unique_ptr<DocumentScene> Build(const std::shared_ptr<const Orvane::Core::Json>& document) = 0;
    // The same for a document made from `base`, one built before, by changing at most the items of
    // "elements" at the ascending `changed` positions: its other members and its number of elements
    // are base's, so a source may build only what changed.
    virtual std::unique_ptr<DocumentScene> BuildChanged(const std::shared_ptr<const Orvane::Core::Json>& document,
        const std::shared_ptr<const Orvane::Core::Json>& /*base*/, const std::vector<std::size_t>& /*changed*/)
    {
        return Build(document);
    }
    // Throws when the barcode element, as shown, cannot be encoded.
    virtual void CheckBarcode(const Orvane::Core::Json& element) = 0;
};

// Milliseconds of a clock that never goes back; tests advance their own without sleeping.
class EditClock {
public:
    virtual ~EditClock() = default;
    virtual std::int64_t Milliseconds() = 0;
};

// The process's steady clock.
class SteadyEditClock final : public EditClock {
public:
    std::int64_t Milliseconds() override;
};

}
