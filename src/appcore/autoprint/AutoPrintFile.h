// One unattended print of a data file with a label document on a label printer, bound to its job
// so that asking again never prints a label twice.
#pragma once

#include "appcore/autoprint/AutoPrintResult.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/direct/DirectPrintScenes.h"
#include "appcore/printing/PrintJournal.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/targets/PrintTarget.h"
#include "core/document/DocumentFields.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// What an unattended print needs of the program around it.
struct AutoPrintPrinting {
    // The installed printers as print targets (PrintAdapters::Targets in the program).
    std::function<std::vector<PrintTarget>()> Targets;
    // A new raw transport for each print (ZiverPrinterTransports::Create in the program).
    std::function<std::shared_ptr<SpoolerRawTransport>()> Transport;
    std::shared_ptr<const PrinterCatalogView> Catalog;
    // Sets a printer settings file that does not read aside and gives its new path, none when it
    // reads (PrinterSettingsStore::SetAsideDamaged in the program); not given: no such file.
    std::function<std::optional<std::string>()> SetAsideDamagedSettings;
    // Runs scene building on the UI thread and waits for it; inline where the caller is that thread.
    // Only the one label of identical copies is built there; distinct labels on the worker threads.
    DirectPrintScenes::OnUiThread OnUi;
    std::optional<PrintJournal> Journal;
    // How the flow waits between batches; the run's own sleep when not given.
    std::function<void(std::chrono::system_clock::duration)> Sleep;
    // The marking-code store's sealing, code rules and computer name; the program's own when none.
    const HonestCodeStore::Services* CodeStore = nullptr;
};

class AutoPrintFile {
public:
    AutoPrintFile() = delete;

    static constexpr std::int32_t MostCopies = 1000;
    // A print that has not ended by then is stopped.
    static constexpr std::chrono::minutes LongestPrint {30};

    // Checks the files, the copies and the data, finds the label printer and prints through the
    // job's record. Labels with counters or marking codes take theirs before the first label goes
    // and settle them after; too few codes give code 6 with nothing printed. The barcode check of
    // the labels to print comes next, answered quietly: an error gives its text, nothing taken.
    // Blocks the calling thread, a worker: the label of identical copies is built through `OnUi`,
    // distinct labels on the program's worker threads (DirectPrintBatch). Without a job id the
    // print is a new job. Problems become result codes; a failure of the job record itself (a job
    // lock held elsewhere, a damaged record) reaches the caller.
    static AutoPrintResult Print(const AutoPrintPrinting& printing, const std::string& label, const std::string& data,
        const std::string& printer, std::int32_t copies, const std::optional<std::string>& jobId);

    // The first job identifiers of a bound job's batches: the same for every run of the job.
    static std::string BatchRunId(const std::string& jobId);
};

}
