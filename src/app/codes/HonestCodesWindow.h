// The marking-codes window "honest-codes": the products of the chosen organisation with their free
// and printed counts, a code file or PDF loaded, a loaded file removed, a product renamed; it redraws
// when the store changes on disk and keeps the shared pool ticking while open.
#pragma once

#include "appcore/codes/store/HonestFiles.h"
#include "appcore/codes/store/HonestProduct.h"
#include "codes/CodesWindowLinks.h"
#include "documents/paths/Paths.h"
#include "toolkit/context/UiTimer.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace Tamsel {

class DialogWindow;
class HonestCodeStore;
class UButton;
class UZiver;
class UiContext;

// UI thread only. Made with `new`: it becomes its window's child and ends with it; the context and
// the links outlive the window.
class HonestCodesWindow final : public QObject {
public:
    struct Links {
        const HonestCodeStore& Store;
        HonestPoolLink& Pool;
        const MarkingConnections& Connections;
        // Opens the reprint journal over the window; none while that window does not exist.
        std::function<QCoro::Task<>(QWidget* owner)> Reprint;
        // Opens the code orders of the marking-system connection over the window.
        std::function<QCoro::Task<>(QWidget* owner)> Orders;
        // The skipped lines of an import ("" when none were).
        std::function<void(const std::string& report)> Report;
        // The code file's local path; none when nothing was chosen. None: the program's file chooser.
        std::function<QCoro::Task<std::optional<std::string>>(QWidget* owner, std::string title)> PickFile;
    };

    static constexpr std::chrono::milliseconds ChangeCheck {350};
    static constexpr std::chrono::seconds PoolTick {30};
    static constexpr int NameLimit = 120;

    HonestCodesWindow(UiContext& context, Links links);

    DialogWindow& Window() const noexcept { return *window_; }
    static HonestCodesWindow* Of(const QWidget& window);
    // Hands the window over to whoever opens it; this object stays its child. Once only.
    std::unique_ptr<DialogWindow> Release();

    // The file-note line: the text, shown only when not empty.
    void SetFileNote(const std::string& text);

    QCoro::Task<> Initialise();
    QCoro::Task<> Refresh();
    QCoro::Task<> Load();
    QCoro::Task<> LoadFile(Paths::Selection selection, std::string name);
    QCoro::Task<> RemoveFile();
    QCoro::Task<> ProductActions(HonestProduct line);
    void Waiting(bool on);
    // "Убрать файл" enabled while files are listed and nothing runs; disabled, it says why.
    void EnableRemove();

    bool IsWaiting() const noexcept { return waiting_; }
    const std::string& Organisation() const noexcept { return organisation_; }
    const std::vector<HonestFile>& Files() const noexcept { return files_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildButtons();
    void Opened();
    void Closed();
    void CheckStore();
    void TickPool();
    void DrawProducts(const std::vector<HonestProduct>& products);
    void DrawFailure(const std::string& message);
    // The action; the store's expected failures shown in the failure dialog over the window.
    QCoro::Task<> Safely(std::function<QCoro::Task<>()> action);
    bool Closing() const noexcept { return stop_.stop_requested(); }
    std::chrono::system_clock::time_point StoreWriteTime() const;

    UiContext& context_;
    Links links_;
    std::unique_ptr<DialogWindow> owned_;
    DialogWindow* window_;

    std::string organisation_;
    std::vector<HonestFile> files_;
    bool waiting_ = false;
    std::uint64_t generation_ = 0;
    std::stop_source stop_;
    std::chrono::system_clock::time_point lastWrite_;
    UiTimer changeTimer_;
    UiTimer poolTimer_;

    QVBoxLayout* column_ = nullptr;
    QWidget* organisationHolder_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* listHost_ = nullptr;
    UZiver* summary_ = nullptr;
    UZiver* fileNote_ = nullptr;
    UButton* load_ = nullptr;
    UButton* order_ = nullptr;
    UButton* remove_ = nullptr;
    UButton* journal_ = nullptr;
};

}
