// The chooser of one marking-code file on this computer: text, CSV, TSV or PDF.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

// The chosen file's local path; none when nothing was chosen. An item without a local path fails
// with "LOCAL_FILE_REQUIRED".
QCoro::Task<std::optional<std::string>> PickCodeFileOver(UiContext& context, QWidget* owner, std::string title);

}
