// The window start-up opens instead of the main window when it recorded a failure.
#pragma once

#include <QWidget>

#include <exception>
#include <memory>

namespace Tamsel {

// A title and a sentence for the failure, and its code under "Подробнее" except when another copy
// already runs; "Закрыть" ends the program with the window.
std::unique_ptr<QWidget> CreateStartupFailureWindow(const std::exception_ptr& failure);

}
