// The progress, message and lost-printer dialogs of direct printing.
#include "printqueue/DirectPrintDialogs.h"

#include "appcore/direct/DirectPrintWording.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

DirectPrintMessage::DirectPrintMessage(QWidget* owner, const QString& id, const QString& title,
    const std::string& text, const QString& answerId, const QString& answer)
    : QDialog(owner), text_(new QLabel(QString::fromStdString(text), this)), answer_(new QPushButton(answer, this))
{
    setObjectName(id);
    setWindowTitle(title);
    setModal(true);
    text_->setWordWrap(true);
    answer_->setObjectName(answerId);
    answer_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(answer_, 0, Qt::AlignRight);
    connect(answer_, &QPushButton::clicked, this, &QDialog::accept);
}

DirectPrintMessage* DirectPrintMessage::Lost(QWidget* owner, bool nothingLeft)
{
    return new DirectPrintMessage(
        owner, "print-lost", "Печать остановлена", DirectPrintWording::Lost(nothingLeft), "close", "Закрыть");
}

DirectPrintMessage* DirectPrintMessage::Stopped(
    QWidget* owner, std::int32_t handed, std::int32_t total, const std::string& problem)
{
    return new DirectPrintMessage(
        owner, "print-stopped", "Печать", DirectPrintWording::Stopped(handed, total, problem), "ok", "Понятно");
}

QString DirectPrintMessage::Text() const { return text_->text(); }

}
