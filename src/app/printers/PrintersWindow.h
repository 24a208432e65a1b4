// The printers window: every printer with its connection, kind and link, and for the selected one
// its link check, the label-printer settings form with the test label, and its print journal.
#pragma once

#include "appcore/printers/PrinterLinkResult.h"
#include "appcore/printers/PrinterQueueState.h"
#include "appcore/printersettings/PrinterSettings.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintJournal.h"
#include "print/profiles/PrinterDescription.h"
#include "printers/PrinterForm.h"
#include "printers/PrinterSettingsForm.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace Tamsel {

class DialogWindow;
class UButton;
class UScroll;
class UZiver;
class UiContext;
class ZiverPrintDispatcher;
class ZiverPrinterTransport;

// UI thread only. Made with `new`: it becomes its window's child and ends with it. The context
// must outlive the window.
class PrintersWindow final : public QObject {
public:
    // The window "printers", not yet shown; without a transport the test label goes to the spooler.
    PrintersWindow(UiContext& context, PrinterSettingsStore store, PrintJournal journal,
        std::shared_ptr<ZiverPrinterTransport> transport = nullptr);

    DialogWindow& Window() const noexcept { return *window_; }
    // The printers window that a dialog window shows, or none.
    static PrintersWindow* Of(const QWidget& window);

    // Hands the window over to whoever shows it; this object stays its child. Once only.
    std::unique_ptr<DialogWindow> Release();
    // Shows the window modally over the owner; completes when it has closed, when the window and
    // this object are gone.
    static QCoro::Task<> Open(PrintersWindow* printers, QWidget* owner);

    QCoro::Task<> Refresh();
    // True when the window may close: used when the program quits.
    QCoro::Task<bool> BeforeClose();
    // True when the current settings form may be left (saved, discarded, or nothing to save).
    QCoro::Task<bool> LeaveForm();
    QCoro::Task<> SelectAfterAsking(std::string queue);
    void Select(const std::optional<std::string>& queue);
    QCoro::Task<> CheckLink(Orvane::Print::PrinterDescription printer);

    const std::optional<std::string>& Selection() const noexcept { return selection_; }
    // The settings form of the selected label printer, or none.
    PrinterSettingsForm* Form() const noexcept { return form_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadSettings();
    void ChooseSelection();
    const Orvane::Print::PrinterDescription* Selected() const;
    std::optional<PrinterLinkResult> LinkOf(const std::string& queue) const;
    bool Current(std::uint64_t generation) const;

    void FillRows();
    void FillDetail();
    QWidget* Header(const Orvane::Print::PrinterDescription& printer);
    QWidget* Tabs(const Orvane::Print::PrinterDescription& printer);
    QWidget* SettingsPage(const Orvane::Print::PrinterDescription& printer);
    void ShowLink();
    void ShowJournal(bool journal);
    // The status line as the test label writes it: its text, and its detail as the tooltip.
    PrinterForm::StatusLine StatusLine();
    void SetStatus(const std::string& text, const std::optional<std::string>& detail = std::nullopt);
    void SetActionsEnabled(bool enabled);
    void ShowBanner(const std::optional<std::string>& text);

    QCoro::Task<> SaveAndClose();
    QCoro::Task<> TestLabel();
    QCoro::Task<> AskToClose();

    UiContext& context_;
    PrinterSettingsStore store_;
    PrintJournal journal_;
    std::shared_ptr<ZiverPrintDispatcher> dispatcher_;
    std::unique_ptr<DialogWindow> owned_;
    DialogWindow* window_;

    PrinterSettings settings_;
    std::optional<std::string> damagedNotice_;
    std::vector<Orvane::Print::PrinterDescription> printers_;
    PrinterQueueStates queueStates_;
    std::map<std::string, PrinterLinkResult> links_;
    std::optional<std::string> selection_;
    bool journalPage_ = false;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    bool listingFailed_ = false;
    bool closingAllowed_ = false;
    bool asking_ = false;

    QVBoxLayout* rows_ = nullptr;
    QVBoxLayout* detail_ = nullptr;
    QVBoxLayout* bannerPlace_ = nullptr;
    QHBoxLayout* headerLink_ = nullptr;
    QPointer<PrinterSettingsForm> form_;
    UZiver* status_ = nullptr;
    UButton* save_ = nullptr;
    UButton* test_ = nullptr;
};

}
