// The export of a sheet composition's chosen sheets: one PDF, one PNG or JPEG file per sheet, or a
// composition file of those sheets alone. Every placed label goes out with its dates fixed and
// its counters and marking codes numbered like any printed label, and each file accounts them.
#pragma once

#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/output/sheets/RasterSheets.h"
#include "sheet/Composition.h"
#include "sheet/CompositionSchema.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace Tamsel {

class OutputPreflight;
class TextShaper;
class UiContext;

// UI thread only; the context and the services' objects outlive it.
class SheetExport {
public:
    struct Services {
        // The main window's status line.
        std::function<void(const QString&)> Status;
        RasterSheets::NumberSheets NumberSheets;
        NumberQuestions::OpenCodes OpenCodes;
        OutputPreflight* Preflight = nullptr;
        std::shared_ptr<TextShaper> Shaper;
        // The label documents' check of the composition file.
        Orvane::SheetComposition::DocumentValidator Validator;
    };

    SheetExport(UiContext& context, Services services);

    // The chosen pages (all of them with `all`, else the selected ones or the active one) exported
    // over the owner. The composition is read once at the start.
    QCoro::Task<> ExportSheets(QWidget* owner, const Orvane::SheetComposition::Composition& composition, bool all);

private:
    struct Run;
    QCoro::Task<> ExportComposition(QWidget* owner, std::string bytes);
    QCoro::Task<> ExportNumbered(QWidget* owner, std::shared_ptr<Run> run);
    QCoro::Task<> ExportRaster(QWidget* owner, std::shared_ptr<Run> run);

    UiContext& context_;
    Services services_;
};

}
