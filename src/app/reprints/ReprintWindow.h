// The window "Повторная печать": the journal's jobs on the left, the labels of the current one on
// the right, found by code, product or number within a period, chosen one by one, in Shift ranges or
// all at once, and printed again on the chosen printer. With a workspace pool the codes printed at
// the other computers are listed too, with their computer's name, and cannot be reprinted here.
#pragma once

#include "appcore/reprints/ReprintHistory.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class DialogWindow;
class HoverRow;
class ListColumns;
class RecycledRowsPanel;
class UButton;
class UField;
class UiContext;
class UScroll;
class UZiver;

class ReprintWindow final : public QObject {
public:
    struct Services {
        // The entries, newest first.
        std::vector<ReprintEntry> Entries;
        // (queue, display name) of every label printer, then the system print dialog.
        std::vector<std::pair<std::string, std::string>> Printers;
        // The settings' label printer, when it has one.
        std::optional<std::string> DefaultPrinter;
        ReprintHistory::CodeReader ReadCode;
        ReprintHistory::DocumentText DocumentText;
        ReprintHistory::ProductName ProductName;
        // The store shares the workspace's pool: the labels list the computer that printed them.
        bool Pooled = false;
        // This computer's name, for the labels printed here.
        std::string ComputerName;
        // A code key's digest in the pool, for the search of a shared code; only when pooled.
        ReprintHistory::PoolDigest PoolDigest;
        // The local date today.
        std::function<std::chrono::sys_days()> Today;
        // Prints the chosen labels of the job on the queue.
        std::function<QCoro::Task<>(QWidget* owner, std::string jobId, std::vector<std::int32_t> positions,
            std::string queue, std::string printerName)>
            Print;
    };

    ReprintWindow(UiContext& context, Services services);
    ~ReprintWindow() override;

    // The window, for the caller to show; this object lives as its child.
    std::unique_ptr<DialogWindow> Release();

protected:
    // A press on a label row notes whether Shift is held.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::vector<ReprintEntry>& Entries() const noexcept { return *entries_; }
    QWidget* BuildTools();
    QWidget* BuildLists();
    QWidget* BuildFooter();
    QWidget* BuildEmpty();
    // Reads every label's texts on a worker: the window opens on the documents alone.
    void ReadLabelsBehind();
    void Filter();
    // Lists the job rows of listedJobs_; only those in view are made.
    void FillJobs();
    QWidget* JobRow(std::size_t entry);
    void Choose(std::size_t entry);
    void ApplyDefaultPrinter();
    void FillLabels();
    // The row of the index-th listed label of the current entry, made when it comes into view.
    QWidget* LabelRow(std::size_t index);
    void Click(std::int32_t position);
    void Paint();
    QCoro::Task<> PickPeriod();
    QCoro::Task<> PickPrinter();
    QCoro::Task<> PrintChosen();
    std::string PrinterName(const std::string& queue) const;
    // The current entry is a code printed at another computer: listed, not reprintable here.
    bool SharedCurrent() const;

    UiContext& context_;
    Services services_;
    // The entries, shared with the worker that reads their labels for the search.
    std::shared_ptr<const std::vector<ReprintEntry>> entries_;
    std::unique_ptr<DialogWindow> owned_;
    QPointer<DialogWindow> window_;
    std::unique_ptr<ListColumns> columns_;
    ReprintHistory::LabelTexts texts_;
    // Asked when the window goes: its reading is of no use to anyone after it.
    std::stop_source readingStop_;
    // A search typed before the labels were read runs once they are.
    bool searchWaiting_ = false;

    std::optional<std::size_t> current_;
    std::set<std::int32_t> chosen_;
    std::optional<std::int32_t> lastClicked_;
    bool shiftPressed_ = false;
    std::string period_ = "all";
    // Entry index -> its labels that pass the filter.
    std::map<std::size_t, std::vector<const ReprintZiver*>> shown_;
    // The entries whose job rows are listed, in order.
    std::vector<std::size_t> listedJobs_;
    // The choice marks of the label rows made now, by listed index.
    std::map<std::size_t, QPointer<UZiver>> marks_;
    std::string queue_ = "system";

    UField* search_ = nullptr;
    UButton* periodButton_ = nullptr;
    UButton* all_ = nullptr;
    UButton* none_ = nullptr;
    UButton* printer_ = nullptr;
    UButton* print_ = nullptr;
    UZiver* status_ = nullptr;
    UZiver* hint_ = nullptr;
    UScroll* labelScroll_ = nullptr;
    RecycledRowsPanel* labels_ = nullptr;
    RecycledRowsPanel* jobs_ = nullptr;
};

}
