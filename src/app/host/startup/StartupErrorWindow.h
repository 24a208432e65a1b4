// The window start-up opens instead of the main window when it recorded a failure other than a
// copy that does not answer.
#pragma once

#include "host/startup/StartupDialog.h"

#include <exception>
#include <memory>
#include <string>

namespace Tamsel::StartupErrorWindow {

// A title, the advice for the failure's cause, and its code under "Подробнее" except when another
// copy already runs; "Закрыть", Escape or the title bar close it. Writes the start-error log.
std::unique_ptr<StartupDialog> Create(const std::exception_ptr& failure, const std::string& theme);

}
