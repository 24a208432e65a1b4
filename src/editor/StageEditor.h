// The application's editor engine: the engine bound to the program's text shaper, text catalogue,
// barcode rules and picture decoding, with the import of a picture file.
#pragma once

#include "core/measures/MmRect.h"
#include "documents/paths/Paths.h"
#include "editor/EditorEngine.h"

#include <memory>
#include <optional>

namespace Tamsel {

class TextShaper;

class StageEditor final : public Orvane::Editor::EditorEngine {
public:
    // Pictures larger than this are refused before they are read.
    static constexpr std::int64_t ImportLimitBytes = 16 * 1024 * 1024;

    // Makes its first session over the shaper; the shaper is shared with the sessions of the tabs.
    explicit StageEditor(std::shared_ptr<TextShaper> shaper);

    const std::shared_ptr<TextShaper>& Shaper() const noexcept { return shaper_; }

    // Adds the picture file the user chose, fitted into the label (or centred on `point`), as one
    // undo step. "IMAGE_LIMIT" above 16 MiB; path checks and reading fail as they fail.
    void Import(const Paths::Selection& file, const std::optional<Orvane::Core::MmPoint>& point = std::nullopt);
    static Orvane::Core::MmRect Frame(const Orvane::Core::Json& element);

private:
    std::shared_ptr<TextShaper> shaper_;
};

}
