// A reprint: the journal's labels rebuilt from their stored documents, sent, and noted.
#include "reprints/ReprintOutput.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/reprints/ReprintHistory.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "core/services/TamselError.h"
#include "mainwindow/output/OutputScene.h"
#include "print/sheets/PrintPageLayout.h"
#include "printentry/PrintScenes.h"
#include "printqueue/DirectPrintProgress.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/dialogs/Dialogs.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;

// How many of the labels may still have printed when a hand-over failed part way.
constexpr std::int32_t ReprintHandOverSlack = 500;

// Label i as it prints at the dpi (0: none), composed on its sheet when it first printed on one.
std::unique_ptr<Scene> ReprintScene(const ReprintZiver& label, const DocumentFields::DocumentPtr& document, std::int32_t dpi,
    TextShaper* shaper)
{
    std::unique_ptr<Scene> scene = OutputScene::Build(document, dpi, shaper);
    // A label that first printed on its own needs no page around it, so its scene is returned as
    // built.
    if (!label.Sheet) {
        return scene;
    }
    std::vector<std::unique_ptr<Scene>> one;
    // Compose takes a list of scenes, so the single label goes in as a list of one, with the cell
    // it is recorded at passed along.
    one.push_back(std::move(scene));
    OperationBudget budget;
    return Orvane::Print::PrintPageLayout::Compose(one, *label.Sheet, budget, one.front()->Digest(), label.Cell);
}

// The size a printer is matched against: the whole page for a label with a sheet, otherwise the
// label's own size from its document. A missing width or height reads as 0.0.
ZiverSize ReprintSizeOf(const ReprintZiver& label, const Orvane::Core::Json& document)
{
    if (label.Sheet) {
        const Orvane::Print::PageSizeMm page = label.Sheet->PageMm();
        return {page.Width, page.Height};
    }
    const Orvane::Core::Json& size = document.at("ziver");
    return {size.value("widthMM", 0.0), size.value("heightMM", 0.0)};
}

}

ReprintOutput::ReprintOutput(UiContext& context, Services services) : context_(context), services_(std::move(services)) {}

std::optional<ReprintHistory::ReadCode> ReprintOutput::ReadCode(std::string_view text)
{
    // A text that fails to parse gives no value instead of an error. The function is static, so
    // its address can be handed to JournalLine as the code reader.
    const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(text, true);
    if (!parsed.Ok()) {
        return std::nullopt;
    }
    return ReprintHistory::ReadCode {.Key = parsed.Value().Key(), .Gtin = parsed.Value().Gtin, .Serial = parsed.Value().Serial};
}

// The strings and positions are taken by value because the coroutine can suspend in a dialog and
// still needs them afterwards. Every label and document is looked up before anything is sent, so a
// missing one stops the whole reprint.
QCoro::Task<> ReprintOutput::PrintChosen(
    QWidget* owner, std::string jobId, std::vector<std::int32_t> positions, std::string queue, std::string printerName)
{
    if (positions.empty()) {
        co_return;
    }
    // This list must live to the end of the coroutine: job and the label pointers refer into it
    // and are used again for the journal line after printing.
    const std::vector<ReprintJob> jobs = services_.Codes.Reprints();
    const auto job = std::find_if(jobs.begin(), jobs.end(), [&jobId](const ReprintJob& each) { return each.Id == jobId; });
    if (job == jobs.end()) {
        co_return;
    }
    std::vector<const ReprintZiver*> labels;
    for (const ReprintZiver& label : job->Labels) {
        // The binary search relies on ascending positions. The labels come out in the job's order,
        // not in the order of the request.
        if (std::binary_search(positions.begin(), positions.end(), label.Position)) {
            labels.push_back(&label);
        }
    }
    // With positions 2, 5 and 9 and label 5 gone, two labels face three positions and nothing
    // prints. A repeated position also fails this check.
    if (labels.size() != positions.size()) {
        co_return;
    }
    std::vector<DocumentFields::DocumentPtr> documents;
    for (const ReprintZiver* label : labels) {
        // Documents stay parallel to labels: the same index is used for both when sizes and scenes
        // are built.
        documents.push_back(services_.Documents.Page(*label));
        if (!documents.back()) {
            co_return;
        }
    }
    // Labels laid on a composed sheet wait for the sheet's own rendering.
    if (std::any_of(labels.begin(), labels.end(), [](const ReprintZiver* label) { return label->Placement.has_value(); })) {
        throw InvalidDataError("Этикетки с листов пока нельзя напечатать повторно.");
    }
    std::vector<ZiverSize> sizes;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        sizes.push_back(ReprintSizeOf(*labels[i], *documents[i]));
    }
    bool noted = false;
    if (queue == SystemQueue) {
        std::vector<std::unique_ptr<Scene>> scenes;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // No printer is chosen yet at this point, so the scenes are built without a dpi.
            scenes.push_back(ReprintScene(*labels[i], documents[i], 0, services_.Shaper.get()));
        }
        noted = co_await PrintScenes::Print(services_.Entry, owner, scenes, "reprint");
    } else {
        std::optional<ZiverPrinterRoute> route;
        try {
            route = ZiverPrinterRoute::For(queue, sizes, services_.Settings.Read(), services_.Catalog->List());
        } catch (...) {
            // An expected failure leaves the route empty and leads to the message below; anything
            // else goes on to the caller.
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
        }
        if (!route) {
            std::string message = "Принтер «" + printerName
                + "» недоступен\nПроверьте, что принтер включён и подключён, или выберите другой принтер.";
            std::optional<std::string> title = std::string("Повторная печать");
            std::string close = "Закрыть";
            co_await Dialogs::Message(context_, owner, std::move(message), std::move(title), std::move(close));
            co_return;
        }
        const std::int32_t dpi = route->Profile.Dpi();
        TextShaper* shaper = services_.Shaper.get();
        // Builds one label's scene when asked for its index. It holds references to the local
        // lists, which outlive the Run call.
        const DirectPrintScenes::SceneOf scene = [&labels, &documents, dpi, shaper](std::int32_t index) {
            return ReprintScene(*labels.at(std::size_t(index)), documents.at(std::size_t(index)), dpi, shaper);
        };
        DirectPrintProgress::Commands commands {.Total = std::int32_t(labels.size()), .JobPrefix = "reprint"};
        const DirectPrintProgress::Result result = DirectPrintProgress::Run(context_, owner, *route, std::move(commands), scene, false);
        std::int32_t reached = result.Handed;
        // A failed hand-over may still have printed something, so the count is raised, capped at
        // the total: 120 handed of 1000 becomes 620, and 0 of 3 becomes 3, which still gets a
        // journal line. The prefix must match the progress text exactly.
        if (result.Problem && result.Problem->Text.starts_with("не удалось передать принтеру: ")) {
            reached = std::min<std::int32_t>(reached + ReprintHandOverSlack, std::int32_t(labels.size()));
        }
        noted = reached >= 1;
    }
    // The line carries the title and time of the original job. The earlier exits leave the journal
    // untouched.
    if (noted) {
        services_.Codes.Note(ReprintHistory::JournalLine(job->Title, job->At, labels, &ReprintOutput::ReadCode));
    }
}

}
