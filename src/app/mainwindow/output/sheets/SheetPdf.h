// Output sheets as one PDF: one page per sheet, built on the program's worker threads and written
// in page order, under the progress window, then published with the sheets' numbers.
#pragma once

#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/OutputProgress.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <stop_token>
#include <vector>

class QWidget;

namespace Tamsel {

class ExportNumbering;
class UiContext;

class SheetPdf {
public:
    SheetPdf() = delete;

    static constexpr const char* ProgressTitle = "Экспорт листов PDF";

    // The save dialog "Экспорт листов PDF" for "Листы.pdf", asking before it replaces a file; none
    // when cancelled. "Выберите файл на устройстве." for a place that is no local file.
    static QCoro::Task<std::optional<Paths::Selection>> ChoosePdf(UiContext& context, QWidget* owner);

    // The PDF bytes, one page per sheet in order, each page reported as it is written. The UI loop
    // runs between pages; CancelledError once the token asks.
    static std::vector<unsigned char> Bytes(
        const std::vector<Orvane::Core::Json>& sheets, const OutputProgress::Report& report, std::stop_token stop);

    // The PDF made under "Экспорт листов PDF" and written to the selection with the numbering;
    // true when a file was written, false after a cancellation (its text in the status line).
    static QCoro::Task<bool> ExportSheetPdf(UiContext& context, QWidget* owner, std::vector<Orvane::Core::Json> sheets,
        Paths::Selection selection, ExportNumbering& numbering, OutputProgress::Status status);
};

}
