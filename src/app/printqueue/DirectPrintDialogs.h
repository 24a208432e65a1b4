// The secondary dialogs of a direct print: its progress, a message with one button, the lost printer.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace Tamsel {

// Modeless over the owner while a run sends; closing it (Escape included) asks the run to stop.
class DirectPrintProgressDialog final : public QDialog {
public:
    DirectPrintProgressDialog(QWidget* owner, std::int32_t total, std::function<void()> stop);

    // The labels handed so far (offset included).
    void ShowHanded(std::int32_t handed);
    // The shown numbers of the batch being sent.
    void ShowBatch(std::int64_t first, std::int64_t last);
    QString Text() const;

    void reject() override;

private:
    std::int32_t total_;
    std::function<void()> stop_;
    QLabel* batch_;
    QLabel* handed_;
};

// A text with one closing button; Escape closes it too. `id` names the dialog and the button's
// id names the answer, for tests and the style engine.
class DirectPrintMessage final : public QDialog {
public:
    DirectPrintMessage(QWidget* owner, const QString& id, const QString& title, const std::string& text,
        const QString& answerId, const QString& answer);

    // The lost-printer dialog "print-lost".
    static DirectPrintMessage* Lost(QWidget* owner, bool nothingLeft);
    // The message of a run that stopped with a problem.
    static DirectPrintMessage* Stopped(QWidget* owner, std::int32_t handed, std::int32_t total, const std::string& problem);

    QString Text() const;
    QPushButton* Answer() const noexcept { return answer_; }

private:
    QLabel* text_;
    QPushButton* answer_;
};

}
