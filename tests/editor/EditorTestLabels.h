// Engines over real editing sessions for the editor's tests: the program's scene builder and
// barcode check with one shaper per test program, a clock the tests move by hand, and small labels
// made of numbered elements.
#pragma once

#include "support/EditorLabels.h"
#include "support/Guids.h"

#include "core/json/Json.h"
#include "documents/editing/EditableDocumentServices.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace EditorTests {

using Orvane::Core::Json;
using Orvane::Editor::EditorEngine;
using TestSupport::Guid;

class ManualClock final : public Tamsel::EditClock {
public:
    std::int64_t Milliseconds() override { return now; }
    std::int64_t now = 1'000'000;
};

using TestSupport::Element;
using TestSupport::Label;
using TestSupport::Rectangle;
using TestSupport::SharedShaper;
using TestSupport::Text;

// An engine as the application makes it, on a session with its own manual clock, counting its
// notices. The session starts with `document` (clean, saved) when one is given.
class TestEngine {
public:
    explicit TestEngine(const Json& document);
    TestEngine();

    EditorEngine& operator*() { return engine; }
    EditorEngine* operator->() { return &engine; }

    // The element with the id in the current document.
    Json ElementOf(int n) const;
    std::vector<std::string> ElementIds() const;
    std::vector<std::string> SelectedIds() const;

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<Tamsel::DocumentSession> session;
    EditorEngine engine;
    int changed = 0;
    std::vector<std::exception_ptr> failures;
};

std::vector<std::string> Ids(std::initializer_list<int> numbers);

}
