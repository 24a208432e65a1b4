// "export" and "barcode-export": the label, or its selected barcode, as one PDF, PNG, JPEG or SVG
// file, written whole in place of the chosen file.
#include "mainwindow/output/LabelOutput.h"

#include "appcore/fileexport/ExportFileName.h"
#include "appcore/fileexport/NumberedFields.h"
#include "appcore/fileexport/UnnumberedOutput.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "output/ExportChoice.h"
#include "output/ExportDestination.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/scene/model/Scene.h"

#include <memory>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The one selected element's id, empty unless exactly one is selected.
std::string ExportSelectedId(const StageEditor& stage)
{
    const auto selection = stage.Selection();
    return selection.size() == 1 ? ValueRules::S(selection[0], "id") : std::string();
}

std::optional<std::string> ExportLabelFilePath(const DocumentSession& session)
{
    return session.Target() ? std::optional(session.Target()->Path()) : std::nullopt;
}

}

QCoro::Task<> LabelOutput::ExportZiver(bool barcodeOnly)
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return;
    }
    const std::uint64_t generation = session->LoadGeneration();
    const std::optional<std::string> selected = barcodeOnly ? std::optional(ExportSelectedId(stage_)) : std::nullopt;
    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    if (const std::optional<NumberedFields::Field> field = NumberedFields::First(*draft, selected)) {
        throw InvalidDataError(NumberedFields::Refusal(*field, true));
    }
    const DocumentFields::DocumentPtr output = DocumentFields::FixDates(draft, PrintClock::Now());
    UnnumberedOutput numbering;
    const DocumentFields::DocumentPtr exported
        = ZiverFileExport::Prepare(output, selected, numbering, stage_.Shaper().get());
    // Built as it prints: a barcode its value does not fit fails the export instead of missing from the file.
    const std::unique_ptr<Scene> scene = SceneBuilder::BuildForPrint(exported, stage_.Shaper().get());

    const std::weak_ptr<const bool> alive = alive_;
    std::string title = "Экспорт этикетки";
    const std::optional<ExportChoice::Choice> choice = co_await ExportChoice::Ask(context_, shell_.Window, std::move(title));
    if (!choice || alive.expired()) {
        co_return;
    }
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::string suggested = ExportFileName::Suggested(*output, choice->Format, barcodeOnly);
    std::string extension = ExportFileName::Extension(choice->Format);
    std::optional<std::string> filePath = ExportLabelFilePath(*session);
    const std::optional<Paths::Selection> destination = co_await ExportDestination::Choose(
        context_, shell_.Window, std::move(suggested), std::move(extension), std::move(filePath));
    // Another label, a reloaded one or another selected barcode: nothing is written.
    const bool current = !alive.expired() && StillHolds(stage_, session, generation)()
        && (!barcodeOnly || ExportSelectedId(stage_) == *selected);
    if (!destination || !current) {
        co_return;
    }
    const std::vector<unsigned char> bytes = OutputFormats::Bytes(*scene, choice->Format, choice->Dpi);
    ZiverFileExport::WritePrepared(numbering, *destination, bytes);
}

}
