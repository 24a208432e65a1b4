// How many copies of the label to print: the program's value form "print-copies", refused while
// the number is not a whole one from 1 to the most a print takes.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class CopiesForm {
public:
    CopiesForm() = delete;

    // The copies typed: ASCII digits only, 1 to `most`; otherwise fails with "Число копий должно
    // быть целым числом 1–" and the most.
    static std::int32_t Read(const std::string& text, std::int32_t most);
    // Asks over the owner, starting at 1; none when cancelled or closed.
    static QCoro::Task<std::optional<std::int32_t>> Ask(UiContext& context, QWidget* owner, std::int32_t most);
};

}
