// The label being edited leaving the window: printed on the label printer set up in «Принтеры»
// or through the system print dialog, exported to a file whole or as its selected barcode, and
// the printers window itself. A part of the main window: it reaches the label through the stage,
// and the window only through what it is given.
#pragma once

#include "appcore/output/ExportCurrency.h"
#include "appcore/printersettings/AutomaticDensity.h"
#include "core/json/JsonFwd.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/output/OutputNumbering.h"
#include "mainwindow/output/OutputPreflight.h"
#include "printentry/PrintEntry.h"
#include "printentry/PrintEntryWiring.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace Tamsel {

class DataPanel;
class DocumentSession;
class LabelSources;
struct ProgramSettings;
class StageEditor;
class UiContext;

// UI thread only; the context, the stage and the window outlive the part.
class LabelOutput final : public CommandCarrier {
public:
    // What the part needs of the main window.
    struct Shell {
        // The window its dialogs open over.
        QWidget* Window = nullptr;
        // The label as a save would write it: typed text and inspector input applied to a copy.
        std::function<Orvane::Core::Json()> SaveDraft;
        // Shows a line in the status line.
        std::function<void(const QString&)> Status;
        // The folder of the profile's stores.
        std::string ProfileFolder;
        std::function<const ProgramSettings&()> Settings;
        // The window's label sources and data panel, which the tables of an output are read through.
        std::function<LabelSources&()> Sources;
        std::function<DataPanel&()> Data;
        // Redraws the window's views after the label's scene was rebuilt.
        std::function<void()> RefreshView;
        // Opens the marking-codes window over the owner.
        NumberQuestions::OpenCodes OpenCodes;
    };

    // The most copies one print takes.
    static constexpr std::int32_t MostCopies = 999;

    LabelOutput(UiContext& context, StageEditor& stage, Shell shell, PrintEntryWiring wiring);

    // The commands it carries out: "express", "export", "barcode-export" and "printers".
    bool Carries(const std::string& id) const override;
    // "printers" completes once the window is open.
    QCoro::Task<> Run(std::string id, QPointer<QWidget> window) override;

    // "express": copies asked, then the label printer offered when one takes the label, else the
    // system print dialog; the status line tells what was handed over. A label that takes counter
    // numbers, marking codes or table cells is refused with the field named.
    QCoro::Task<> ExpressPrint();
    // "export" and "barcode-export": the label with the row shown in the editor, its dates fixed
    // and its counters and marking codes taken, the format and resolution, the barcode check, the
    // numbers confirmed, then the file chosen in the save dialog written whole and its numbers
    // accounted; nothing written or taken when the label, the selected barcode or a table it reads
    // changed meanwhile.
    QCoro::Task<> ExportZiver(bool barcodeOnly);
    // The numbering of one output run over the profile's stores.
    std::unique_ptr<OutputNumbering> NewNumbering();
    // A new numbering with the placed documents of the sheet pages numbered in place (NumberSheets).
    std::unique_ptr<OutputNumbering> NumberSheets(std::vector<Orvane::Core::Json>& pages);
    // The label's scene rebuilt and the views redrawn, so they show the counters' numbers now.
    void RefreshCounterView();
    OutputPreflight& Preflight() noexcept { return preflight_; }
    // "printers": the printers window over the owner, or the open one brought forward.
    QCoro::Task<> ShowPrinters(QWidget* owner);
    // Before quitting: an open printers window settles its unsaved settings; false when it refuses.
    QCoro::Task<bool> SettlePrintersForQuit();

private:
    // True while the editor still holds the label of the session in the load it had: no other tab,
    // no reload, not closed.
    static PrintEntry::CurrentData StillHolds(
        const StageEditor& stage, std::shared_ptr<DocumentSession> session, std::uint64_t generation);

    struct ExportRun;
    // The export's steps from the format choice to the file.
    QCoro::Task<> WriteExport(std::shared_ptr<ExportRun> run);
    // What the export depends on now; its tables only when it used them.
    ExportCurrency::State ExportState(const std::shared_ptr<DocumentSession>& session, std::uint64_t generation,
        const std::optional<std::string>& barcodeId, bool usedTables);

    UiContext& context_;
    StageEditor& stage_;
    Shell shell_;
    PrintEntry entry_;
    AutomaticDensity density_;
    OutputPreflight preflight_;
    // Expires with the part: a print or export that awaits a dialog stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
