// The stage's collaborators and its picture import.
#include "editor/StageEditor.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "core/services/TamselError.h"
#include "editor/EditorGeometry.h"
#include "localization/R.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/session/TextShaper.h"

#include <stdexcept>

namespace Tamsel {

namespace {

// Gives the pointer back so that the check can stand inside the constructor's initialiser list,
// before a session is made over a null shaper.
std::shared_ptr<TextShaper> Required(std::shared_ptr<TextShaper> shaper)
{
    if (!shaper) {
        throw std::invalid_argument("shaper");
    }
    return shaper;
}

std::exception_ptr ImageLimit()
{
    return std::make_exception_ptr(TamselError("IMAGE_LIMIT", ""));
}

// Only the PNG signature's first byte is looked at; anything else is offered to the decoder as
// JPEG, which refuses what it cannot read.
std::string MediaTypeOf(const std::vector<unsigned char>& bytes)
{
    // The length is tested first, so an empty file never has its first byte read.
    return bytes.size() > 8 && bytes[0] == 0x89 ? "image/png" : "image/jpeg";
}

}

// The base class is initialised before `shaper_`, so Required gets a copy and only the member
// takes the pointer by move. Moving it earlier would leave `shaper_` null.
StageEditor::StageEditor(std::shared_ptr<TextShaper> shaper)
    : EditorEngine(std::make_shared<DocumentSession>(Required(shaper)), [](std::string_view key) { return R::Get(key); },
          [](Orvane::Core::Json& element) { BarcodePolicy::MetricsToFrame(element); },
          [] { return std::make_unique<OperationBudget>(); }),
      shaper_(std::move(shaper))
{
}

void StageEditor::Import(const Paths::Selection& file, const std::optional<Orvane::Core::MmPoint>& point)
{
    file.Revalidate(false);
    // The selection is checked on both sides of the read, and the bytes are imported only once the
    // second check has returned. The result is used without a test, so the read must give bytes or
    // throw.
    const std::optional<std::vector<unsigned char>> bytes
        = Paths::ReadBounded(file.Path(), ImportLimitBytes, ImageLimit, ImageLimit, {}, false);
    file.Revalidate(false);
    ImportBytes(*bytes, MediaTypeOf(*bytes), TextLookup()("kind.image"), false, point);
}

Orvane::Core::MmRect StageEditor::Frame(const Orvane::Core::Json& element)
{
    return Orvane::Editor::EditorGeometry::Frame(element);
}

}
