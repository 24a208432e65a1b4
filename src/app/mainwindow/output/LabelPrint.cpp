// "express": the label as a save would write it, its dates fixed at the print clock, printed in the
// copies asked for through the print entry, on a label printer with its barcode modules in whole dots.
#include "mainwindow/output/LabelOutput.h"

#include "appcore/fileexport/NumberedFields.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/output/CopiesForm.h"
#include "printentry/PrintSendStatus.h"
#include "rendering/scene/model/Scene.h"

#include <memory>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// One page of the label's size per copy, every one the same picture.
SoftwarePrintPlan ExpressCopiesPlan(const Json& document, std::int32_t copies)
{
    const Json& label = document.at("ziver");
    const PrintPagePlan page {.WidthMM = ValueRules::N(label, "widthMM"),
        .HeightMM = ValueRules::N(label, "heightMM"),
        .SceneDigest = ValueRules::Digest(document)};
    return {.Pages = std::make_shared<const std::vector<PrintPagePlan>>(std::size_t(copies), page)};
}

// The functions the print is handed are made outside the coroutine: g++ 12 mishandles lambdas that
// capture by value inside one.
PrintEntry::PageProvider ExpressPagesOf(DocumentFields::DocumentPtr document, std::shared_ptr<TextShaper> shaper)
{
    return [document = std::move(document), shaper = std::move(shaper)](std::int32_t) {
        return SceneBuilder::BuildForPrint(document, shaper.get());
    };
}

// On a label printer, its barcode modules in whole dots of that printer.
PrintEntry::LabelPageProvider ExpressLabelsOf(DocumentFields::DocumentPtr document, std::shared_ptr<TextShaper> shaper)
{
    return [document = std::move(document), shaper = std::move(shaper)](std::int32_t, std::int32_t dpi) {
        return SceneBuilder::BuildForLabelPrinter(document, dpi, shaper.get());
    };
}

}

QCoro::Task<> LabelOutput::ExpressPrint()
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return;
    }
    const std::uint64_t generation = session->LoadGeneration();
    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    if (const std::optional<NumberedFields::Field> field = NumberedFields::First(*draft)) {
        throw InvalidDataError(NumberedFields::Refusal(*field, false));
    }
    const DocumentFields::DocumentPtr document = DocumentFields::FixDates(draft, PrintClock::Now());
    const PrintEntry::PageProvider pages = ExpressPagesOf(document, stage_.Shaper());
    // A label that cannot print (a barcode its value does not fit) fails before any question.
    pages(0);
    const std::weak_ptr<const bool> alive = alive_;
    const std::optional<std::int32_t> copies = co_await CopiesForm::Ask(context_, shell_.Window, MostCopies);
    if (!copies || alive.expired()) {
        co_return;
    }
    PrintSendStatus::Clear();
    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    SoftwarePrintPlan plan = ExpressCopiesPlan(*document, *copies);
    PrintEntry::CurrentData current = StillHolds(stage_, session, generation);
    const std::stop_token uncancelled;
    PrintEntry::OnSent none;
    PrintEntry::LabelPageProvider labels = ExpressLabelsOf(document, stage_.Shaper());
    co_await entry_.Show(
        shell_.Window, std::move(plan), pages, uncancelled, std::move(current), true, std::move(none), std::move(labels));
    if (alive.expired()) {
        co_return;
    }
    if (const std::string sent = PrintSendStatus::Text(); !sent.empty()) {
        shell_.Status(QString::fromStdString(sent));
    }
}

}
