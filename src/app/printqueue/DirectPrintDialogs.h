// The progress dialog of a direct print.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;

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

}
