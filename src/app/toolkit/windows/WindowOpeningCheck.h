// Which windows may open: the editor, windows open modally through the registry of secondary
// windows, and the start-up windows.
#pragma once

#include "core/services/TamselError.h"

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace Tamsel {

// An application-wide event filter; the process's own is installed by AdditionalWindows::Initialize.
// UI thread only.
class WindowOpeningCheck final : public QObject {
public:
    // What becomes of a refused window: by default it is hidden again and the refusal goes to the
    // application's fault net.
    using Refusal = std::function<void(QWidget& window, const InvalidOperationError& refusal)>;

    explicit WindowOpeningCheck(QObject* parent, Refusal refused = {});
    ~WindowOpeningCheck() override;

    // Marks a window of the start sequence (the start window, the start-up error window) that opens
    // without the registry.
    static void MarkStartupWindow(QWidget& window);

    // Nothing when the window may open; else the refusal it gets.
    static std::optional<InvalidOperationError> Check(const QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Refusal refused_;
};

}
