// The progress dialog of direct printing.
#include "printqueue/DirectPrintDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

namespace Tamsel {

namespace {

QString Handed(std::int32_t handed, std::int32_t total)
{
    return QString::fromStdString("Передано принтеру: " + std::to_string(handed) + " из " + std::to_string(total));
}

}

DirectPrintProgressDialog::DirectPrintProgressDialog(QWidget* owner, std::int32_t total, std::function<void()> stop)
    : QDialog(owner), total_(total), stop_(std::move(stop)), batch_(new QLabel(this)), handed_(new QLabel(this))
{
    setObjectName("print-progress");
    setWindowTitle("Печать");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(batch_);
    layout->addWidget(handed_);
    auto* stopButton = new QPushButton("Остановить", this);
    stopButton->setObjectName("stop");
    layout->addWidget(stopButton, 0, Qt::AlignRight);
    connect(stopButton, &QPushButton::clicked, this, &QDialog::reject);
    ShowHanded(0);
}

void DirectPrintProgressDialog::ShowHanded(std::int32_t handed) { handed_->setText(Handed(handed, total_)); }

void DirectPrintProgressDialog::ShowBatch(std::int64_t first, std::int64_t last)
{
    batch_->setText(QString::fromStdString("Отправка этикеток " + std::to_string(first) + "–" + std::to_string(last)));
}

QString DirectPrintProgressDialog::Text() const { return batch_->text() + "\n" + handed_->text(); }

void DirectPrintProgressDialog::reject()
{
    if (stop_) {
        stop_();
    }
    QDialog::reject();
}

}
