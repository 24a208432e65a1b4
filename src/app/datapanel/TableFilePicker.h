// The file picker of the data panel's tables: one CSV or XLSX file on this computer (the old
// formats are listed too, so that picking one gets its own message).
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace Tamsel {

class ShellServices;

// The picked file's local path; none when nothing was picked. An item without a local path fails
// with "Выберите файл на этом компьютере.".
QCoro::Task<std::optional<std::string>> PickTableFile(ShellServices& services, QString title);

}
