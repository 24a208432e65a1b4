// Qt's print dialog for the system print route, and its call from a worker.
#include "output/SystemPrintDialog.h"

#include "appcore/systemprint/WindowsPrintFailure.h"
#include "host/UiThreadDispatch.h"
#include "output/SystemPrintChoice.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabWidget>
#include <QThread>

#include <array>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>

namespace Tamsel {
namespace {

// Choices of Qt's dialog that reach CUPS only as options of a job Qt itself would print: pages the
// server picks, odd or even pages, the reverse order. This route sends pages of its own making, so
// they would be lost without a word; the dialog does not offer them. Named as Qt's dialog names them.
constexpr std::array LostChoices = {"pagesRadioButton", "pagesLineEdit", "pageSetLabel", "pageSetCombo", "reverse"};
// The tab of colour and two-sided printing, lost the same way.
constexpr const char* LostChoicesTab = "optionsTab";
// The page range's group: its "pages from … to …" becomes a server-side page filter when the
// dialog is not asked for a range.
constexpr const char* RangeGroup = "gbPrintRange";

class SheetPrintDialog final : public QPrintDialog {
public:
    SheetPrintDialog(QPrinter& printer, QWidget* owner, bool offersRange)
        : QPrintDialog(&printer, owner), offersRange_(offersRange)
    {
        // Copies and the range shown at once, as the choices the user comes for: Qt keeps them behind
        // its "Options" button, the one button of the reset role.
        const auto* buttons = findChild<QDialogButtonBox*>();
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) {
                button->click();
            }
        }
        if (auto* tabs = findChild<QTabWidget*>("tabs")) {
            tabs->setTabVisible(tabs->indexOf(findChild<QWidget*>(LostChoicesTab)), false);
        }
    }

    // Qt's dialog shows its controls afresh each time it is shown.
    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (!visible) {
            return;
        }
        for (const char* name : LostChoices) {
            Hide(name);
        }
        if (!offersRange_) {
            Hide(RangeGroup);
        }
    }

private:
    void Hide(const char* name) const
    {
        if (auto* control = findChild<QWidget*>(name)) {
            control->hide();
        }
    }

    bool offersRange_;
};

PrintDialogAnswer AnswerOf(const QPrinter& printer)
{
    return {
        .Queue = printer.printerName().toStdString(),
        .PageRange = printer.printRange() == QPrinter::PageRange,
        .FromPage = printer.fromPage(),
        .ToPage = printer.toPage(),
        .Copies = printer.copyCount(),
    };
}

WindowsPrintFailure DialogNotOpened(const char* reason)
{
    return WindowsPrintFailure(WindowsPrintFailure::DialogNotOpened, std::make_exception_ptr(std::runtime_error(reason)));
}

bool OnUiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

}

std::optional<WindowsPrintDialogChoice> SystemPrintDialog::Show(
    QWidget* owner, const WindowsPrintDialogRequest& request)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        throw DialogNotOpened("no print queue is installed");
    }
    QPrinter printer;
    printer.setPageSize(QPageSize(QSizeF(request.FirstPageWidthMM, request.FirstPageHeightMM), QPageSize::Millimeter,
        QString(), QPageSize::ExactMatch));

    const bool offersRange = SystemPrintChoice::OffersRange(request);
    SheetPrintDialog dialog(printer, owner, offersRange);
    dialog.setOptions(offersRange ? QAbstractPrintDialog::PrintPageRange : QAbstractPrintDialog::PrintDialogOptions());
    if (offersRange) {
        dialog.setMinMax(1, request.PageCount);
        dialog.setFromTo(1, request.PageCount);
    }
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return SystemPrintChoice::Of(request, AnswerOf(printer));
}

PrintAdapters::WindowsPrint::Dialog SystemPrintDialog::Over(QWidget* owner)
{
    return [owner = QPointer<QWidget>(owner)](const WindowsPrintDialogRequest& request) {
        if (OnUiThread()) {
            return Show(owner, request);
        }
        // Owned by the posted work: work dropped because the application has ended breaks the
        // promise, so the waiter learns it rather than waiting for ever.
        auto answered = std::make_shared<std::promise<std::optional<WindowsPrintDialogChoice>>>();
        std::future<std::optional<WindowsPrintDialogChoice>> answer = answered->get_future();
        UiThreadDispatch()([answered, owner, request] {
            try {
                answered->set_value(Show(owner, request));
            } catch (...) {
                answered->set_exception(std::current_exception());
            }
        });
        try {
            return answer.get();
        } catch (const std::future_error&) {
            // The only one the promise can give: broken.
            throw DialogNotOpened("the application ended before the dialog opened");
        }
    };
}

}
