// The questions about an output run's numbers.
#include "mainwindow/output/NumberQuestions.h"

#include "appcore/numbering/FieldNumbering.h"
#include "core/json/Json.h"
#include "mainwindow/barcodes/CounterBackQuestion.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

QCoro::Task<bool> NumberQuestions::ConfirmNumbers(
    UiContext& context, QWidget* owner, const FieldNumbering& numbering, bool exporting, OpenCodes openCodes)
{
    if (numbering.Short()) {
        std::string message = numbering.Summary() + "\n" + numbering.ShortageProduct();
        co_await ShowMarkShortage(context, owner, std::move(message), std::move(openCodes));
        co_return false;
    }
    if (numbering.ExportsMarks()) {
        co_return true;
    }
    std::string text = std::string(exporting ? "Экспортировать" : "Напечатать") + " этикетки с указанными номерами?\n"
        + numbering.Summary();
    co_return co_await Dialogs::Confirm(context, owner, "print-counters", std::move(text),
        exporting ? "Экспортировать" : "Напечатать");
}

QCoro::Task<> NumberQuestions::ShowMarkShortage(UiContext& context, QWidget* owner, std::string message, OpenCodes openCodes)
{
    const QPointer<QWidget> over = owner;
    const bool load = co_await Dialogs::Confirm(context, owner, "mark-shortage", std::move(message), "Загрузить коды",
        false, std::string("Печать"));
    if (load && over && openCodes) {
        openCodes(over);
    }
}

QCoro::Task<bool> NumberQuestions::ConfirmSamples(UiContext& context, QWidget* owner,
    std::vector<DocumentFields::DocumentPtr> documents, std::function<void()> connect)
{
    const bool fed = std::any_of(documents.begin(), documents.end(), [](const DocumentFields::DocumentPtr& document) {
        const auto fields = DocumentFields::List(*document);
        return std::any_of(fields.begin(), fields.end(), [](const Json& field) { return DocumentFields::IsColumn(field); });
    });
    if (!fed) {
        co_return true;
    }
    if (co_await Dialogs::Confirm(context, owner, "print-samples", "Нет данных для печати. Подключите таблицу.",
            "Подключить таблицу")
        && connect) {
        connect();
    }
    co_return false;
}

QCoro::Task<bool> NumberQuestions::CounterBackAllowed(
    UiContext& context, QWidget* owner, Json counter, std::int64_t next, std::int64_t current)
{
    std::optional<std::string> text = CounterBackQuestion::Text(counter, next, current);
    if (!text) {
        co_return true;
    }
    co_return co_await Dialogs::Confirm(context, owner, "counter-back", std::move(*text), "Уменьшить номер");
}

}
