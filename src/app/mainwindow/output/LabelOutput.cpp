// The output part's commands and the printers window.
#include "mainwindow/output/LabelOutput.h"

#include "appcore/shell/ProgramSettings.h"
#include "appcore/sources/LabelCodeFiles.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "sources/LabelSources.h"
#include "editor/StageEditor.h"
#include "printers/PrintersWindow.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"

#include <array>
#include <algorithm>
#include <utility>

namespace Tamsel {

LabelOutput::LabelOutput(UiContext& context, StageEditor& stage, Shell shell, PrintEntryWiring wiring)
    : context_(context)
    , stage_(stage)
    , shell_(std::move(shell))
    , entry_(context, std::move(wiring))
    , density_(PrinterSettingsStore(shell_.ProfileFolder + "/printer-settings.json"))
    , preflight_(context,
          OutputPreflight::Services {.DefaultOwner = [this]() -> QWidget* {
                                         if (shell_.Window->isVisible()) {
                                             return shell_.Window;
                                         }
                                         QWidget* home = context_.VisibleWindow("home");
                                         return home != nullptr ? home : shell_.Window;
                                     },
              .AskWarnings = [this] { return shell_.Settings().outputWarnings; },
              .Dpi =
                  [this] {
                      const std::int32_t chosen = shell_.Settings().qualityDpi;
                      return chosen != 0 ? chosen : density_.Dpi();
                  },
              .Shaper = stage_.Shaper()})
{
}

std::unique_ptr<OutputNumbering> LabelOutput::NewNumbering()
{
    // The codes a label may take come from the code files chosen for it; a label without a record,
    // or whose record lists codes but no file, takes any.
    return std::make_unique<OutputNumbering>(shell_.ProfileFolder,
        [this](const Orvane::Core::Json& document) {
            return LabelCodeFiles::TakenFrom(shell_.Sources().ZiverSources(Orvane::Core::ValueRules::S(document, "id")));
        });
}

void LabelOutput::RefreshCounterView()
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (session->CurrentShared()) {
        session->RefreshScene();
    }
    shell_.RefreshView();
}

bool LabelOutput::Carries(const std::string& id) const
{
    constexpr std::array<std::string_view, 4> carried {"express", "export", "barcode-export", "printers"};
    return std::ranges::find(carried, id) != carried.end();
}

QCoro::Task<> LabelOutput::Run(std::string id, QPointer<QWidget> window)
{
    if (id == "printers") {
        // Not awaited: the window stands on its own and holds no command action while it does.
        QWidget* owner = window ? window.data() : shell_.Window;
        ExceptionFence::Guard(context_, owner, ShowPrinters(owner));
    } else if (id == "express") {
        co_await ExpressPrint();
    } else if (id == "export" || id == "barcode-export") {
        co_await ExportZiver(id == "barcode-export");
    }
}

PrintEntry::CurrentData LabelOutput::StillHolds(
    const StageEditor& stage, std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    return [&stage, session = std::move(session), generation] {
        return stage.Document() == session && session->CurrentShared() && session->LoadGeneration() == generation;
    };
}

QCoro::Task<> LabelOutput::ShowPrinters(QWidget* owner)
{
    co_await entry_.OpenPrinters(owner);
}

QCoro::Task<bool> LabelOutput::SettlePrintersForQuit()
{
    QWidget* open = context_.VisibleWindow("printers");
    PrintersWindow* printers = open != nullptr ? PrintersWindow::Of(*open) : nullptr;
    if (printers == nullptr) {
        co_return true;
    }
    co_return co_await printers->BeforeClose();
}

}
