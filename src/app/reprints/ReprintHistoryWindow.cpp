// The reprint history's opening: the journal read, with the codes printed at the other computers of
// the workspace when the store shares its pool, the window built over it and shown.
#include "reprints/ReprintHistoryWindow.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/ReprintJob.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/services/ScopedFlag.h"
#include "platform/system/SystemDescription.h"
#include "reprints/ReprintWindow.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <map>
#include <utility>

namespace Tamsel {
namespace {

// The label printers of the settings by queue, shown by their installed names, then the system dialog.
std::vector<std::pair<std::string, std::string>> ReprintPrinters(const PrinterSettings& settings, const PrinterCatalogView& catalog)
{
    const std::vector<Orvane::Print::PrinterDescription> installed = catalog.List();
    std::vector<std::pair<std::string, std::string>> printers;
    for (const auto& [queue, profile] : settings.Profiles()) {
        const auto found = std::find_if(installed.begin(), installed.end(),
            [&queue](const Orvane::Print::PrinterDescription& printer) { return printer.Queue() == queue; });
        printers.emplace_back(queue, found != installed.end() ? found->DisplayName() : queue);
    }
    printers.emplace_back(SystemQueue, "Системное окно печати");
    return printers;
}

using ReprintTexts = std::map<std::string, std::optional<std::string>, std::less<>>;

// What an opening reads off the UI thread: the entries, the product names by GTIN, and the search
// text of every stored document a label names (none for a document that is gone).
struct ReprintReading {
    std::vector<ReprintEntry> Entries;
    ReprintTexts Products;
    ReprintTexts Texts;
    // The store shares the workspace's pool; the pool's salt then.
    bool Pooled = false;
    std::string Salt;
    // This computer's name in the "Компьютер" column.
    std::string Computer;
    // The workspace could not be asked for its printed codes.
    bool PoolUnreachable = false;
};

std::optional<std::string> ReprintProductOf(const ReprintTexts& products, const std::string& gtin)
{
    const auto found = products.find(gtin);
    return found != products.end() ? found->second : std::nullopt;
}

// A code key's digest in the pool of that salt.
ReprintHistory::PoolDigest ReprintPoolDigest(std::string salt)
{
    return [salt = std::move(salt)](std::string_view key) { return HonestCodeStore::PoolDigest(salt, key); };
}

ReprintReading ReprintRead(const HonestCodeStore& store, const ReprintDocs& documents)
{
    ReprintReading read;
    read.Entries = ReprintHistoryWindow::Entries(store);
    for (const HonestProduct& product : store.Products()) {
        read.Products.try_emplace(product.Gtin, product.Name);
    }
    for (const ReprintEntry& entry : read.Entries) {
        for (const ReprintZiver& label : entry.Labels) {
            auto [place, added] = read.Texts.try_emplace(label.Doc);
            if (added) {
                const ReprintDocs::DocumentPtr document = documents.Load(label.Doc);
                place->second = document ? std::optional(ReprintHistory::SearchText(*document)) : std::nullopt;
            }
        }
    }
    return read;
}

// The codes printed at the other computers of the workspace added as entries, on a worker. A store
// not bound to a pool asks nothing: its computer would otherwise wait for the network at every
// opening, up to the time limit when offline, for codes it never shared.
void ReprintAddShared(ReprintReading& read, HonestPool& pool)
{
    read.Computer = Orvane::Platform::SystemDescription::ComputerName();
    if (!pool.Store().Pooled()) {
        return;
    }
    read.Pooled = true;
    std::vector<PoolPrintedCode> printed;
    try {
        printed = pool.Printed({});
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        read.PoolUnreachable = true;
        return;
    }
    read.Pooled = pool.Store().Pooled();
    if (!read.Pooled) {
        return;
    }
    if (const std::optional<Orvane::Core::Json> section = pool.Store().PoolSnapshot()) {
        const auto salt = section->find("salt");
        read.Salt = salt != section->end() && salt->is_string() ? salt->get<std::string>() : std::string();
    }
    // The name the workspace knows this computer by, as its own prints show it.
    const auto own = std::find_if(printed.begin(), printed.end(), [](const PoolPrintedCode& code) { return code.OwnStation; });
    if (own != printed.end() && !own->Computer.empty()) {
        read.Computer = own->Computer;
    }
    read.Entries = ReprintHistory::WithShared(std::move(read.Entries), printed, &ReprintOutput::ReadCode, ReprintPoolDigest(read.Salt),
        [&products = read.Products](const std::string& gtin) { return ReprintProductOf(products, gtin); });
}

std::chrono::sys_days ReprintToday()
{
    const auto now = std::chrono::floor<std::chrono::seconds>(PrintClock::UtcNow());
    return std::chrono::floor<std::chrono::days>(now + PrintClock::LocalOffset(now));
}

}

ReprintHistoryWindow::ReprintHistoryWindow(UiContext& context, ReprintOutput::Services services)
    : context_(context), output_(context, services), services_(std::move(services))
{
}

std::vector<ReprintEntry> ReprintHistoryWindow::Entries(const HonestCodeStore& store)
{
    std::vector<ReprintEntry> entries;
    for (ReprintJob& job : store.Reprints()) {
        const auto count = std::int32_t(job.Labels.size());
        entries.push_back({.Id = std::move(job.Id), .Title = std::move(job.Title), .At = job.At, .Count = count,
            .Printer = std::move(job.Printer), .Labels = std::move(job.Labels), .Shared = std::nullopt});
    }
    try {
        store.PruneReprintDocs();
    } catch (...) {
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
        [](const ReprintEntry& a, const ReprintEntry& b) { return a.At.Instant > b.At.Instant; });
    return entries;
}

QCoro::Task<> ReprintHistoryWindow::Show(QWidget* owner)
{
    if (open_ && open_->isVisible()) {
        open_->raise();
        open_->activateWindow();
        co_return;
    }
    if (reading_) {
        co_return;
    }
    ReprintReading read;
    {
        const Orvane::Core::ScopedFlag reading(reading_);
        const HonestCodeStore& codes = services_.Codes;
        const ReprintDocs& documents = services_.Documents;
        read = co_await OnWorker([&codes, &documents] {
            ReprintReading found = ReprintRead(codes, documents);
            ReprintAddShared(found, *HonestPool::Default());
            return found;
        });
    }
    if (read.PoolUnreachable && read.Entries.empty()) {
        co_await Dialogs::Message(context_, owner,
            "Нет связи с сервером истории печати. Проверьте подключение к сети и откройте историю снова.", "Повторная печать", "Закрыть");
        co_return;
    }
    const PrinterSettings settings = services_.Settings.Read();
    auto texts = std::make_shared<const ReprintTexts>(std::move(read.Texts));
    ReprintWindow::Services window {.Entries = std::move(read.Entries),
        .Printers = ReprintPrinters(settings, *services_.Catalog),
        .DefaultPrinter = settings.ZiverPrinter(),
        .ReadCode = &ReprintOutput::ReadCode,
        .DocumentText = [texts](const std::string& key) -> std::optional<std::string> {
            const auto found = texts->find(key);
            return found != texts->end() ? found->second : std::nullopt;
        },
        .ProductName = [products = std::move(read.Products)](const std::string& gtin) { return ReprintProductOf(products, gtin); },
        .Pooled = read.Pooled,
        .ComputerName = std::move(read.Computer),
        .PoolDigest = read.Pooled ? ReprintPoolDigest(read.Salt) : ReprintHistory::PoolDigest(),
        .Today = &ReprintToday,
        .Print = [this](QWidget* over, std::string jobId, std::vector<std::int32_t> positions, std::string queue,
                     std::string printerName) {
            return output_.PrintChosen(over, std::move(jobId), std::move(positions), std::move(queue), std::move(printerName));
        }};
    auto* built = new ReprintWindow(context_, std::move(window));
    std::unique_ptr<DialogWindow> dialog = built->Release();
    open_ = dialog.get();
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(dialog), owner);
}

}
