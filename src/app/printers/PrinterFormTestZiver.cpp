// The test label from the printer settings form: hold it back for a driver of another language,
// confirm, send once on a worker, then ask whether the square came out at the top left.
#include "printers/PrinterForm.h"

#include "appcore/printing/ZiverPrintDispatcher.h"
#include "appcore/testlabel/PrinterTestJob.h"
#include "appcore/testlabel/PrinterTestWording.h"
#include "toolkit/context/OnWorker.h"
#include "toolkit/dialogs/Dialogs.h"

#include <qcoro/qcorofuture.h>

#include <utility>
#include <vector>

namespace Tamsel {

namespace {

std::string Question(
    const Orvane::Print::PrinterDescription& printer, const Orvane::Print::ZiverPrinterProfile& profile)
{
    return "Напечатать пробную этикетку " + PrinterForm::Number(profile.ZiverWidthMm()) + " × "
        + PrinterForm::Number(profile.ZiverHeightMm()) + " мм на «" + printer.DisplayName()
        + "»?\nПроверьте, что в принтере рулон этикеток.";
}

std::string ResultTitle() { return "Пробная этикетка"; }

std::string ResultQuestion()
{
    return "Квадрат на этикетке — слева вверху? (держите этикетку так, как она вышла из принтера)";
}

std::vector<DialogAnswer> ResultAnswers()
{
    return {{"yes", "Да, слева вверху"}, {"flip", "Нет, перевёрнуто"}, {"none", "Этикетка не вышла"}};
}

// The dispatch on a worker. A plain function: g++ 12 mishandles a lambda's init-captures made
// inside a coroutine.
QFuture<ZiverPrintOutcome> Dispatched(std::shared_ptr<ZiverPrintDispatcher> dispatcher, PrinterTestJob test)
{
    return OnWorker([dispatcher = std::move(dispatcher), test = std::move(test)] {
        return dispatcher->Dispatch(test.Job, test.Binding, test.Approval);
    });
}

}

QCoro::Task<std::optional<std::string>> PrinterForm::TestZiver(UiContext& context, QWidget* owner,
    std::string idPrefix, Orvane::Print::PrinterDescription printer, Orvane::Print::ZiverPrinterProfile profile,
    std::shared_ptr<ZiverPrintDispatcher> dispatcher, StatusLine status)
{
    if (std::optional<PrinterTestStatus> held = PrinterTestWording::LanguageMismatch(printer, profile)) {
        status(held->Text, held->Detail);
        co_return std::nullopt;
    }
    // Literals become strings before any co_await: g++ 12 cannot keep a char array in a coroutine
    // frame (hence also the functions giving the question's texts).
    std::string accept = "Напечатать";
    if (!co_await Dialogs::Confirm(
            context, owner, idPrefix + "test.confirm", Question(printer, profile), std::move(accept))) {
        co_return std::nullopt;
    }
    PrinterTestJob test = PrinterTestJob::Make(profile, printer.Queue());
    status(PrinterTestWording::Sending, std::nullopt);
    const ZiverPrintOutcome outcome = co_await Dispatched(std::move(dispatcher), std::move(test));
    if (std::optional<PrinterTestStatus> failed = PrinterTestWording::NotPrinted(outcome)) {
        status(failed->Text, failed->Detail);
        co_return std::nullopt;
    }
    status({}, std::nullopt);
    co_return co_await Dialogs::Choice(context, owner, idPrefix + "test.result", ResultTitle(), ResultQuestion(),
        ResultAnswers());
}

}
