// The print dialog of the system print route could not open.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Tamsel {

// The message is the finished sentence for the user; the reason says why, for the fault log.
class PrintDialogFailure : public std::runtime_error {
public:
    static constexpr const char* Message = "Не удалось открыть окно печати Windows. Проверьте, что принтер "
                                           "установлен в «Параметрах Windows», и попробуйте ещё раз.";

    explicit PrintDialogFailure(std::string reason) : std::runtime_error(Message), reason_(std::move(reason)) {}

    const std::string& Reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

}
