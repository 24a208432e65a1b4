// The questions about the numbers of an output run: the counters' ranges to confirm, the marking
// codes that are missing, samples printed without data, a counter set back.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class FieldNumbering;
class UiContext;

class NumberQuestions {
public:
    NumberQuestions() = delete;

    // Opens the marking-codes window over the owner.
    using OpenCodes = std::function<void(QWidget* owner)>;

    // Missing codes asked of the workspace's pool while the store is pooled, once it answers; after a
    // lost connection "pool-offline" offers "Повторить", and false when the user gives up.
    static QCoro::Task<bool> CoverFromPool(UiContext& context, QWidget* owner, FieldNumbering& numbering);
    // The pool asked first. Codes still missing: the shortage dialog, and false. Counters alone:
    // "print-counters" with the run's ranges ("Экспортировать…" for an export), true when confirmed.
    // Codes: true without a question.
    static QCoro::Task<bool> ConfirmNumbers(
        UiContext& context, QWidget* owner, FieldNumbering& numbering, bool exporting, OpenCodes openCodes);
    // "mark-shortage" titled "Печать" with the message; "Загрузить коды" opens the codes window.
    static QCoro::Task<> ShowMarkShortage(UiContext& context, QWidget* owner, std::string message, OpenCodes openCodes);
    // True when no label has a field fed from a table column; otherwise "print-samples", whose
    // "Подключить таблицу" runs `connect`, and false either way.
    static QCoro::Task<bool> ConfirmSamples(UiContext& context, QWidget* owner,
        std::vector<Orvane::Core::DocumentFields::DocumentPtr> documents, std::function<void()> connect);
    // True when `next` is not below `current`; otherwise the "counter-back" warning's answer.
    static QCoro::Task<bool> CounterBackAllowed(
        UiContext& context, QWidget* owner, Orvane::Core::Json counter, std::int64_t next, std::int64_t current);
};

}
