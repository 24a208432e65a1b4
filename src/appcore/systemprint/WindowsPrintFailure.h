// A failure of printing through the system route, with a finished Russian message for the user.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Tamsel {

class WindowsPrintFailure : public std::runtime_error {
public:
    // The print dialog could not open.
    static constexpr const char* DialogNotOpened = "Не удалось открыть окно печати Windows. Проверьте, что принтер "
                                                   "установлен в «Параметрах Windows», и попробуйте ещё раз.";

    // The cause, when one is given, is the failure of the spooler or the writer behind the message.
    explicit WindowsPrintFailure(const std::string& message, std::exception_ptr cause = nullptr);

    const std::exception_ptr& Cause() const noexcept { return cause_; }

private:
    std::exception_ptr cause_;
};

}
