// The window of a dialog: closes on Escape, carries its answer, and tells waiters when it closed.
#pragma once

#include "appearance/InterfaceStyles.h"

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <optional>
#include <string>

namespace Tamsel {

// Made by Dialogs::Create. UI thread only.
class DialogWindow final : public QDialog {
public:
    explicit DialogWindow(const InterfaceStyles& styles);
    ~DialogWindow() override;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Closes the window with the answer as its result.
    void Answer(const std::string& answer);
    // The answer it was closed with; none while open or when closed by other means.
    const std::optional<std::string>& Result() const noexcept { return result_; }

    // Finishes with the result when the window closes (or is destroyed first, without a result).
    QFuture<std::optional<std::string>> WhenClosed();

    void done(int code) override;

protected:
    // Escape closes the window unless the on-screen element picker runs.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Report();

    const InterfaceStyles& styles_;
    std::optional<std::string> result_;
    QPromise<std::optional<std::string>> closed_;
    bool reported_ = false;
};

}
