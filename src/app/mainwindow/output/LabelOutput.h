// The label being edited leaving the window: printed on the label printer set up in «Принтеры»
// or through the system print dialog, exported to a file whole or as its selected barcode, and
// the printers window itself. A part of the main window: it reaches the label through the stage,
// and the window only through what it is given.
#pragma once

#include "appcore/output/ExportCurrency.h"
#include "appcore/jobs/PrintJobStores.h"
#include "appcore/printersettings/AutomaticDensity.h"
#include "core/json/JsonFwd.h"
#include "mainwindow/commands/CommandCarrier.h"
#include "mainwindow/output/BarcodeSequence.h"
#include "mainwindow/output/GeneratedPrint.h"
#include "mainwindow/output/LabelDelivery.h"
#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/output/NumberReprints.h"
#include "mainwindow/output/OutputNumbering.h"
#include "mainwindow/output/OutputPreflight.h"
#include "mainwindow/output/PrintScreenState.h"
#include "mainwindow/output/PrintWarnings.h"
#include "printentry/PrintEntry.h"
#include "printentry/PrintEntryWiring.h"
#include "printwindow/PrintWindow.h"
#include "reprints/ReprintHistoryWindow.h"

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
class TableData;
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
        // Shows a line in the editor's error line.
        std::function<void(const QString&)> ErrorLine;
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
        // Runs a resumable print job on its label printer, its file kept current around every batch.
        GeneratedPrint::JobRunner RunJob;
        // The label-printer route for a label size, or none.
        std::function<std::optional<ZiverPrinterRoute>(double widthMm, double heightMm)> FindRoute;
    };

    LabelOutput(UiContext& context, StageEditor& stage, Shell shell, PrintEntryWiring wiring);

    // The commands it carries out: "express", "print", "preview", "test-print", "export",
    // "barcode-export", "barcode-sequence" and "printers".
    bool Carries(const std::string& id) const override;
    // "printers" completes once the window is open.
    QCoro::Task<> Run(std::string id, QPointer<QWidget> window) override;

    // "express" (and, until the print screen exists, "preview"): the label's
    // tables read again, then the print window for the label with the row the editor shows, or
    // for the label alone without a table.
    QCoro::Task<> ExpressPrint();
    // "test-print": the print window for the fixed test label, which prints in place of the open one.
    QCoro::Task<> TestPrint();
    // "print": the print window for every row of the label's table, each row as many times as its
    // quantity column says; without a table as "express".
    QCoro::Task<> PrintList();
    // The print window over the main window, the output medium restored when it is over; once it
    // closed confirmed, the job delivered unless the label or its tables changed meanwhile.
    QCoro::Task<> OpenPrintWindow(PrintWindowCall call);
    // The delivery of the open label as a save would write it, its labels counted by the print
    // state; false without a label or when the samples question is declined.
    QCoro::Task<bool> PrintSingle(LabelDelivery::Job job);
    // Labels of the requests through the checks to the printer or the file.
    LabelDelivery& Delivery() noexcept { return *delivery_; }
    GeneratedPrint& Generated() noexcept { return *generated_; }
    // "Повторить печать номеров" of a counter field.
    NumberReprints& Numbers() noexcept { return *numbers_; }
    // The reprint history window over the owner, or the open one brought forward.
    QCoro::Task<> ShowReprint(QWidget* owner);
    PrintScreenState& PrintState() noexcept { return printState_; }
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
    // The ids of the code files chosen for the label, none when its codes are not restricted.
    std::optional<std::vector<std::string>> ChosenFiles(const Orvane::Core::Json& document) const;
    // True while the editor still holds the label of the session in the load it had: no other tab,
    // no reload, not closed.
    static PrintEntry::CurrentData StillHolds(
        const StageEditor& stage, std::shared_ptr<DocumentSession> session, std::uint64_t generation);

    struct ExportRun;
    // The export's steps from the format choice to the file.
    QCoro::Task<> WriteExport(std::shared_ptr<ExportRun> run);
    // The window's call for the label, with the rows of the table when given.
    PrintWindowCall InputFor(Orvane::Core::DocumentFields::DocumentPtr document, const TableData* table,
        std::vector<std::int32_t> rows, std::shared_ptr<DocumentSession> session, std::uint64_t generation);
    // The call's delivery over its rows: the row documents, or the open label without a row function.
    void Deliveries(PrintWindowCall& call, std::shared_ptr<DocumentSession> session, std::uint64_t generation);
    // The window's delivery: each planned position's row document, or the open label alone.
    QCoro::Task<bool> DeliverRows(std::weak_ptr<const bool> alive, PrintEntry::CurrentData current,
        std::function<Orvane::Core::DocumentFields::DocumentPtr(std::int32_t)> row, std::vector<std::int32_t> rows,
        LabelDelivery::Job job);
    // The label's table, read again from its files after the question about a missing one; none
    // without a table, and false in the pair when the user stopped.
    QCoro::Task<std::pair<bool, std::optional<TableData>>> FreshTable(
        std::shared_ptr<DocumentSession> session, std::uint64_t generation);
    QCoro::Task<> RunPrintWindow(PrintWindowCall call);
    // After a delivered label print: the last settings, the remembered printer and the quality
    // the window asked to keep.
    void RecordPrinted(PrintWindowState rules);
    // The notes of the label's chosen table, none without one.
    std::vector<std::string> TableNotes(const Orvane::Core::Json& document,
        const std::function<std::vector<std::string>(const Orvane::Core::Json&, const TableData&)>& notes);
    // What the window reaches of the program: targets, checks, numbering, previews, the save dialog.
    PrintWindow::Services WindowServices(std::shared_ptr<DocumentSession> session, std::uint64_t generation);
    // Whether the open label and the tables it reads are still those of the opening.
    QCoro::Task<bool> StillAsOpened(std::shared_ptr<DocumentSession> session, std::uint64_t generation,
        std::vector<std::string> sourceIds, std::string version);

    // What the export depends on now; its tables only when it used them.
    ExportCurrency::State ExportState(const std::shared_ptr<DocumentSession>& session, std::uint64_t generation,
        const std::optional<std::string>& barcodeId, bool usedTables);

    UiContext& context_;
    StageEditor& stage_;
    Shell shell_;
    PrintEntry entry_;
    AutomaticDensity density_;
    OutputPreflight preflight_;
    PrintScreenState printState_;
    std::unique_ptr<PrintWarnings> warnings_;
    std::unique_ptr<GeneratedPrint> generated_;
    std::unique_ptr<LabelDelivery> delivery_;
    std::unique_ptr<NumberReprints> numbers_;
    ProgramJobStores reprintStores_;
    std::unique_ptr<ReprintHistoryWindow> reprints_;
    std::unique_ptr<BarcodeSequence> sequence_;
    // Expires with the part: a print or export that awaits a dialog stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
