// The printing of a sheet composition's chosen sheets through the print window, one sheet a page:
// the window arranges the sheets, each arrangement numbering their placed labels anew, previews a
// sheet with its labels' numbers, and delivers to a printer or into a PDF, numbered and accounted
// like any print or file.
#pragma once

#include "core/json/Json.h"
#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/output/OutputNumbering.h"
#include "printwindow/PrintWindow.h"
#include "printwindow/PrintWindowCall.h"
#include "sheet/Composition.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class OutputPreflight;
class PrintEntry;
struct PrintScreenState;
class TextShaper;
class UiContext;

// UI thread only; the context and the services' objects outlive it and every window it opens.
class SheetPrint {
public:
    struct Services {
        // The window's program services (targets, presets, the kept state).
        std::function<PrintWindow::Services()> Window;
        std::function<PrintScreenState&()> State;
        std::function<std::unique_ptr<OutputNumbering>()> NewNumbering;
        NumberQuestions::OpenCodes OpenCodes;
        OutputPreflight* Preflight = nullptr;
        PrintEntry* Entry = nullptr;
        std::shared_ptr<TextShaper> Shaper;
        std::string PrintJobsFolder;
    };

    static constexpr const char* Title = "Раскладка на листе";

    SheetPrint(UiContext& context, Services services);

    // The chosen pages (all of them with `all`, else the selected ones or the active one) in the
    // print window over the owner; nothing when none holds a label. Completes once the window
    // closed and what it confirmed was delivered.
    QCoro::Task<> PrintSheets(QWidget* owner, const Orvane::SheetComposition::Composition& composition, bool all);

    // What the window is opened with for the sheets: "Лист 1" … in output order at the first
    // sheet's page size, the arrangement the window reports, and the previews and the delivery
    // over the latest arrangement.
    struct Window {
        PrintWindowCall Call;
        PrintWindow::Services Services;
    };
    Window WindowFor(QWidget* owner, std::vector<Orvane::Core::Json> sheets);

private:
    struct Arrangement;
    QCoro::Task<bool> Deliver(QWidget* owner, std::shared_ptr<Arrangement> arrangement, LabelDelivery::Job job);
    QCoro::Task<bool> Send(QWidget* owner, std::shared_ptr<Arrangement> arrangement, PrintTarget target);

    UiContext& context_;
    Services services_;
};

}
