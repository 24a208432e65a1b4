// The progress window of a direct print.
#pragma once

#include "toolkit/dialogs/DialogWindow.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace Tamsel {

class UZiver;
class UiContext;

// Modal over the owner (or the window already open over it) while a run sends; its stop button and closing it (Escape included) ask
// the run to stop. The window goes with this object, or earlier with its owner.
class DirectPrintProgressDialog final {
public:
    DirectPrintProgressDialog(UiContext& context, QWidget* owner, std::int32_t total, std::function<void()> stop);
    ~DirectPrintProgressDialog();
    DirectPrintProgressDialog(const DirectPrintProgressDialog&) = delete;
    DirectPrintProgressDialog& operator=(const DirectPrintProgressDialog&) = delete;

    // None once the owner took the window with it.
    DialogWindow* Window() const noexcept { return window_; }
    void Show();

    // The labels handed so far (offset included).
    void ShowHanded(std::int32_t handed);
    // The shown numbers of the batch being sent.
    void ShowBatch(std::int64_t first, std::int64_t last);
    QString Text() const;

private:
    UiContext& context_;
    QPointer<QWidget> owner_;
    std::int32_t total_;
    bool shown_ = false;
    QPointer<DialogWindow> window_;
    // Live while the window is.
    UZiver* batch_;
    UZiver* handed_;
};

}
