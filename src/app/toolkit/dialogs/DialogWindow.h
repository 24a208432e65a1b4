// The window of a dialog: closes on Escape, carries its answer, and tells waiters when it closed.
#pragma once

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// Made by Dialogs::Create. UI thread only; the context must outlive the window.
class DialogWindow final : public QDialog {
public:
    explicit DialogWindow(UiContext& context);
    ~DialogWindow() override;
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    UiContext& Context() const noexcept { return context_; }

    // Closes the window with the answer as its result.
    void Answer(const std::string& answer);
    // The answer it was closed with; none while open or when closed by other means.
    const std::optional<std::string>& Result() const noexcept { return result_; }

    // Finishes with the result when the window closes (or is destroyed first, without a result).
    QFuture<std::optional<std::string>> WhenClosed();

    void done(int code) override;

protected:
    // An Escape no control took closes the window, unless an input method composes in the focused
    // field, an operating-system dialog is open or the on-screen element picker runs.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Report();

    UiContext& context_;
    std::optional<std::string> result_;
    QPromise<std::optional<std::string>> closed_;
    bool reported_ = false;
};

}
