// The main window's print on a private cupsd, with real keys and clicks: Ctrl+P on a label with an
// EAN-13, the copies asked, the label printer of the window's profile offered and chosen, one TSPL
// job at the printer's socket whose picture reads back as the EAN-13, and the status line telling
// what was handed over; a barcode module between whole printer dots printed in whole dots; a label
// printer gone from the spooler explained, leading to the printers window.
#include "ShellOutputSupport.h"

#include "../DialogTestSupport.h"
#include "appcore/BarcodePreflightTestSupport.h"
#include "appcore/ZiverPrinterRouteTestSupport.h"
#include "support/CupsServerTest.h"
#include "support/LabelJobReading.h"
#include "support/ShippedPolicy.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"

#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/services/ProgramServices.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/tabs/TabRow.h"
#include "printentry/PrintSendStatus.h"
#include "printqueue/PrinterWatches.h"
#include "toolkit/buttons/UButton.h"

#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace ShellOutputCupsTesting {

using namespace std::chrono_literals;
using Element = DialogTestSupport::DialogFixture;
using Tamsel::TamselShell;

class ShellOutputCupsTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        TestSupport::InstallShippedPolicy();
        Tamsel::PrintClock::Replace(time);
        Tamsel::PrintSendStatus::Clear();
        shell = std::make_unique<TamselShell>("Light", profile.Path());
        shell->showNormal();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
        shell->resize(1280, 800);
        Activate();
        ASSERT_TRUE(QCoro::waitFor(shell->Tabs().AddDocument(ShellOutputSupport::Ean13Label(), std::nullopt, false)));
        DialogTestSupport::Settle();
    }
    void TearDown() override
    {
        shell.reset();
        Tamsel::PrinterWatches::StopAll();
        Tamsel::PrintClock::Replace(nullptr);
    }

    // Offscreen, a window closed over the shell leaves no window active, and keys go to the active one.
    void Activate()
    {
        shell->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }

    // The window's profile as the printers window writes it: the queue a 58 × 40 mm label printer.
    void SetUpLabelPrinter(const std::string& queue) const
    {
        const Tamsel::PrinterSettingsStore store(profile.Path("printer-settings.json"));
        store.Update(queue, ZiverPrinterRouteTestSupport::Profile(58, 40));
        store.SetZiverPrinter(queue);
    }

    QWidget* WaitForWindow(const std::string& id, std::chrono::milliseconds timeout = 5s) const
    {
        QWidget* window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = shell->Context().VisibleWindow(id)) != nullptr; },
            int(timeout.count()))) << id;
        return window;
    }

    void ClickAndWaitClosed(QWidget& window, const std::string& buttonId, const std::string& windowId) const
    {
        DialogTestSupport::ClickCentre(Element::Button(window, buttonId));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow(windowId) == nullptr; }, 5000)) << windowId;
        DialogTestSupport::Settle();
    }

    // Ctrl+P, then the copies typed over the form's 1 and applied.
    void PrintCopies(const QString& copies)
    {
        QTest::keyClick(shell.get(), Qt::Key_P, Qt::ControlModifier);
        QWidget* form = WaitForWindow("print-copies");
        ASSERT_NE(form, nullptr) << shell->ErrorText().toStdString();
        QWidget* field = Element::Element(*form, "print-copies.fields.copies");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        DialogTestSupport::Type(field, copies);
        ClickAndWaitClosed(*form, "print-copies.apply", "print-copies");
    }

    QString Status() const { return Element::Text(*shell, "editor.status"); }

    const Tamsel::ProgramServices services;
    // Inside the private runtime folder, as the profile's value files must be.
    const TempFolder profile {
        Tamsel::Paths::At("runtime") + "/shell-cups-profile-" + Orvane::Core::GuidText::NewCompact(), {}};
    std::shared_ptr<ZiverPrinterRouteTestSupport::ManualTime> time
        = std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>();
    TcpByteListener labels;
    std::unique_ptr<TamselShell> shell;
};

TEST_F(ShellOutputCupsTest, CtrlPPrintsTheCopiesOnTheLabelPrinterAndTheStatusLineTellsIt)
{
    const std::string queue = "xp-shell";
    Server().AddQueue(queue, labels.SocketUri());
    SetUpLabelPrinter(queue);
    const QString before = Status();

    QTest::keyClick(shell.get(), Qt::Key_P, Qt::ControlModifier);
    QWidget* form = WaitForWindow("print-copies");
    ASSERT_NE(form, nullptr) << shell->ErrorText().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Печать этикетки"));
    QWidget* field = Element::Element(*form, "print-copies.fields.copies");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // A number out of range is refused in the form itself.
    struct Typed {
        const char* text;
        bool refused;
    };
    for (const Typed& typed : {Typed {"0", true}, Typed {"1000", true}, Typed {"3", false}}) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        DialogTestSupport::Type(field, QString::fromUtf8(typed.text));
        EXPECT_EQ(Element::Button(*form, "print-copies.apply")->isEnabled(), !typed.refused) << typed.text;
        if (typed.refused) {
            EXPECT_EQ(Element::Text(*form, "print-copies.error"), QStringLiteral("Число копий должно быть целым числом 1–999"));
        }
    }
    ClickAndWaitClosed(*form, "print-copies.apply", "print-copies");

    QWidget* offer = WaitForWindow("ziver-print", 30s);
    ASSERT_NE(offer, nullptr) << shell->ErrorText().toStdString();
    EXPECT_TRUE(Element::Text(*offer, "ziver-print.message").startsWith(QStringLiteral("Печать на «xp-shell»: 3 этикетки")))
        << Element::Text(*offer, "ziver-print.message").toStdString();
    EXPECT_EQ(Status(), before) << "nothing is told before the print";
    ClickAndWaitClosed(*offer, "ziver-print.actions.print", "ziver-print");

    const std::optional<std::string> received = labels.WaitForDelivery(0, 30s);
    ASSERT_TRUE(received) << "the label printer received nothing";
    EXPECT_NE(received->find("SIZE 58 mm"), std::string::npos);
    const std::vector<LabelJobReading::TsplLabel> printed = LabelJobReading::TsplLabels(*received);
    ASSERT_EQ(printed.size(), 1u) << "the same picture each time: one bitmap";
    EXPECT_EQ(printed[0].Copies, 3);
    EXPECT_NE(received->find("PRINT 1,3"), std::string::npos);
    const Orvane::Print::ZiverPrinterProfile printer = ZiverPrinterRouteTestSupport::Profile(58, 40);
    const Orvane::Print::MonoRaster raster
        = LabelJobReading::TsplBitmap(printed[0].Job, printer.WidthDots(), printer.TsplBitmapOneIsBlack());
    EXPECT_EQ(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::EAN13), ShellOutputSupport::Ean13Digits);

    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() != before; }, 10'000));
    EXPECT_EQ(Status().toStdString(), "Передано принтеру «xp-shell»: 3 этикетки · 12:00");
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    EXPECT_FALSE(labels.WaitForDelivery(1, 1s)) << "one job";
    Server().RemoveQueue(queue);
}

TEST_F(ShellOutputCupsTest, ABarcodeModuleBetweenWholeDotsPrintsInWholeDotsOnTheLabelPrinter)
{
    const std::string queue = "xp-dots";
    Server().AddQueue(queue, labels.SocketUri());
    SetUpLabelPrinter(queue);
    // 2.14 dots a module at 203 dpi, off the dot grid: drawn as it is, its one-module bars are two
    // dots or three side by side.
    const double module = 2.14 * 25.4 / 203;
    const std::string ean = "460700465100";
    const std::string gtin = "0" + ean + Orvane::Barcode::Zint::CheckDigit(ean);
    const Orvane::Core::Json barcode = PreflightTests::Barcode(2, "gs1128", "(01)" + gtin, 8.3, 10.2, module, 20);
    ASSERT_TRUE(QCoro::waitFor(shell->Tabs().AddDocument(TestSupport::Label(58, 40, {barcode}), std::nullopt, false)));
    DialogTestSupport::Settle();

    PrintCopies(QStringLiteral("1"));
    QWidget* offer = WaitForWindow("ziver-print", 30s);
    ASSERT_NE(offer, nullptr) << shell->ErrorText().toStdString();
    ClickAndWaitClosed(*offer, "ziver-print.actions.print", "ziver-print");

    const std::optional<std::string> received = labels.WaitForDelivery(0, 30s);
    ASSERT_TRUE(received) << "the label printer received nothing";
    const std::vector<LabelJobReading::TsplLabel> printed = LabelJobReading::TsplLabels(*received);
    ASSERT_EQ(printed.size(), 1u);
    const Orvane::Print::ZiverPrinterProfile printer = ZiverPrinterRouteTestSupport::Profile(58, 40);
    const Orvane::Print::MonoRaster raster
        = LabelJobReading::TsplBitmap(printed[0].Job, printer.WidthDots(), printer.TsplBitmapOneIsBlack());
    EXPECT_EQ(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::Code128), "01" + gtin);
    // Through the middle of the bars, 20 mm down.
    EXPECT_EQ(LabelJobReading::UnevenRuns(raster, std::int32_t(20 * 203 / 25.4)), "")
        << "every bar and space a whole number of modules";
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    Server().RemoveQueue(queue);
}

TEST_F(ShellOutputCupsTest, ALabelPrinterTheSpoolerNoLongerHasIsExplainedAndLeadsToThePrinters)
{
    // Set up once, its queue since removed.
    SetUpLabelPrinter("xp-gone");
    const QString before = Status();
    PrintCopies(QStringLiteral("2"));

    QWidget* explanation = WaitForWindow("ziver-print-system", 30s);
    ASSERT_NE(explanation, nullptr) << shell->ErrorText().toStdString();
    EXPECT_EQ(Element::Text(*explanation, "ziver-print-system.message").toStdString(),
        "Принтер этикеток из настроек сейчас не найден в системе. Печать через системное окно: скорость и плотность "
        "не применяются.\n\nНастройки — в окне «Принтеры».");
    ClickAndWaitClosed(*explanation, "ziver-print-system.actions.printers", "ziver-print-system");
    QWidget* printers = WaitForWindow("printers");
    ASSERT_NE(printers, nullptr);
    EXPECT_EQ(printers->parentWidget(), shell.get());

    Element::CloseButton(*printers);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("printers") == nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->Busy(); }, 5000));
    DialogTestSupport::Settle();
    EXPECT_EQ(Status(), before) << "nothing was handed over";
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    EXPECT_EQ(Tamsel::PrintSendStatus::Text(), "");
}

}
