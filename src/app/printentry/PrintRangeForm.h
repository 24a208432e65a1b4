// The form that asks which pages to print when there are too many for the system print dialog to
// number: "print-range", the first and the last page.
#pragma once

#include "appcore/targets/PrintAdapters.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

class QWidget;

namespace Tamsel {

class UiContext;

class PrintRangeForm {
public:
    PrintRangeForm() = delete;

    // Preset to 1 and `count`; the values ("first", "last") once confirmed, which is allowed only
    // while PrintAdapters::PageRange accepts them; none when cancelled or closed.
    static QCoro::Task<std::optional<PrintAdapters::FormValues>> Ask(
        UiContext& context, QWidget* owner, std::int32_t count);
};

}
