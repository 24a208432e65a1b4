// The main window's print on a private cupsd, with real keys and clicks: Ctrl+P on a label with an
// EAN-13 opens the print window, the label printer chosen and checked, three copies one TSPL job at
// the printer's socket whose picture reads back as the EAN-13, and the status line telling what was
// handed over; a label with a counter and a marking code printed as three labels, each with its own
// number and code, the codes printed in the store; a barcode module between whole printer dots
// printed in whole dots; no printer in the system told in the window, which prints nothing.
#include "ShellOutputSupport.h"

#include "../DialogTestSupport.h"
#include "appcore/BarcodePreflightTestSupport.h"
#include "appcore/ZiverPrinterRouteTestSupport.h"
#include "support/CupsServerTest.h"
#include "support/LabelJobReading.h"
#include "support/ShippedPolicy.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/output/FieldCounterStore.h"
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
#include "toolkit/kit/DesignKit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ShellOutputCupsTesting {

using namespace std::chrono_literals;
using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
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

    // The window's token texts; TokenText has no meta-object of its own, so findChildren cannot tell it.
    static std::vector<Tamsel::DesignKit::TokenText*> TokenTexts(QWidget& window)
    {
        std::vector<Tamsel::DesignKit::TokenText*> texts;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (auto* text = dynamic_cast<Tamsel::DesignKit::TokenText*>(widget)) {
                texts.push_back(text);
            }
        }
        return texts;
    }

    // The status dot beside the printer list, none without a printer chosen.
    static Tamsel::DesignKit::TokenText* Dot(QWidget& window)
    {
        for (auto* text : TokenTexts(window)) {
            if (text->Text() == QStringLiteral("●") && text->isVisible()) {
                return text;
            }
        }
        return nullptr;
    }

    // Ctrl+P, the print window with the printer checked, and the copies typed over its 1.
    QWidget* OpenWithCopies(const QString& copies)
    {
        QTest::keyClick(shell.get(), Qt::Key_P, Qt::ControlModifier);
        QWidget* window = WaitForWindow("print-window");
        if (window == nullptr) {
            ADD_FAILURE() << Shown();
            return nullptr;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return Dot(*window) != nullptr && Dot(*window)->Token() == "OkText"; }, 10'000))
            << "the printer check did not pass";
        auto* field = dynamic_cast<QLineEdit*>(Element::Element(*window, "print-window.copies"));
        EXPECT_NE(field, nullptr);
        if (field != nullptr) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            DialogTestSupport::Type(field, copies);
        }
        return window;
    }

    // "Напечатать", the window closed.
    void Print(QWidget& window)
    {
        EXPECT_TRUE(Element::Button(window, "print-window.go")->isEnabled());
        ClickAndWaitClosed(window, "print-window.go", "print-window");
    }

    static QString PagerTitle(QWidget& window)
    {
        for (auto* text : TokenTexts(window)) {
            if (text->Text().startsWith(QStringLiteral("Этикетка ")) || text->Text() == QStringLiteral("Нечего печатать")) {
                return text->Text();
            }
        }
        return {};
    }

    QString Status() const { return Element::Text(*shell, "editor.status"); }

    // The delivery at the label printer, the window's event loop turning meanwhile: its print builds
    // each label on the UI thread at the sender's request.
    std::optional<std::string> Delivered(std::size_t index, std::chrono::milliseconds timeout = 30s)
    {
        std::optional<std::string> received;
        (void)QTest::qWaitFor([&] { return (received = labels.WaitForDelivery(index, 10ms)).has_value(); }, int(timeout.count()));
        return received;
    }

    // What the window shows besides itself, for a failure's message: its error line, the windows
    // open over it and a message box's text.
    std::string Shown() const
    {
        std::string shown = shell->ErrorText().toStdString() + "; windows:";
        for (QWidget* each : shell->Context().Windows()) {
            if (each->isVisible()) {
                shown += " " + Tamsel::UiContext::WindowId(*each);
            }
        }
        if (QWidget* box = shell->Context().VisibleWindow("message")) {
            shown += "; " + Element::Text(*box, "message.text").toStdString();
        }
        return shown;
    }

    const Tamsel::ProgramServices services;
    // Inside the private runtime folder, as the profile's value files must be.
    const TempFolder profile {
        Tamsel::Paths::At("runtime") + "/shell-cups-profile-" + Orvane::Core::GuidText::NewCompact(), {}};
    std::shared_ptr<ZiverPrinterRouteTestSupport::ManualTime> time
        = std::make_shared<ZiverPrinterRouteTestSupport::ManualTime>();
    TcpByteListener labels;
    std::unique_ptr<TamselShell> shell;
};

TEST_F(ShellOutputCupsTest, CtrlPOpensThePrintWindowAndItsCopiesReachTheLabelPrinter)
{
    const std::string queue = "xp-shell";
    Server().AddQueue(queue, labels.SocketUri());
    SetUpLabelPrinter(queue);
    const QString before = Status();

    QWidget* window = OpenWithCopies(QStringLiteral("3"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Печать — Кефир"));
    EXPECT_EQ(PagerTitle(*window), QStringLiteral("Этикетка 1 из 3"));
    EXPECT_EQ(Dot(*window)->toolTip(), QStringLiteral("Принтер готов"));
    EXPECT_EQ(Status(), before) << "nothing is told before the print";
    Print(*window);

    const std::optional<std::string> received = Delivered(0);
    ASSERT_TRUE(received) << "the label printer received nothing; " << Shown();
    EXPECT_NE(received->find("SIZE 58 mm"), std::string::npos);
    const std::vector<LabelJobReading::TsplLabel> printed = LabelJobReading::TsplLabels(*received);
    ASSERT_EQ(printed.size(), 1u) << "the same picture each time: one bitmap";
    EXPECT_EQ(printed[0].Copies, 3);
    const Orvane::Print::ZiverPrinterProfile printer = ZiverPrinterRouteTestSupport::Profile(58, 40);
    const Orvane::Print::MonoRaster raster
        = LabelJobReading::TsplBitmap(printed[0].Job, printer.WidthDots(), printer.TsplBitmapOneIsBlack());
    EXPECT_EQ(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::EAN13), ShellOutputSupport::Ean13Digits);

    ASSERT_TRUE(QTest::qWaitFor([&] { return Status() != before; }, 10'000));
    EXPECT_EQ(Status().toStdString(), "Передано принтеру «xp-shell»: 3 этикетки · 12:00");
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    EXPECT_FALSE(Delivered(1, 1s)) << "one job";
    Server().RemoveQueue(queue);
}

// Each label takes the next number and its own marking code; what the printer got is what the
// store holds as printed, and no code stays reserved.
TEST_F(ShellOutputCupsTest, ThreeCopiesOfACodedLabelTakeThreeNumbersAndThreeCodesOnce)
{
    const std::string gtin = "04607004650642";
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), codeServices);
    const std::vector<std::string> codes = ShellOutputSupport::MarkingCodes(gtin, "5GjdOJ+X1aS", 5);
    ASSERT_EQ(store.Import("codes.txt", codes, {}).AcceptedTotal(), 5);
    const std::string queue = "xp-coded";
    Server().AddQueue(queue, labels.SocketUri());
    SetUpLabelPrinter(queue);

    const Json label = ShellOutputSupport::CodedLabel("Кефир с кодом", gtin);
    ASSERT_TRUE(QCoro::waitFor(shell->Tabs().AddDocument(label, std::nullopt, false)));
    DialogTestSupport::Settle();

    QWidget* window = OpenWithCopies(QStringLiteral("3"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PagerTitle(*window), QStringLiteral("Этикетка 1 из 3"));
    Print(*window);

    const std::optional<std::string> received = Delivered(0);
    ASSERT_TRUE(received) << "the label printer received nothing; " << Shown();
    const std::vector<LabelJobReading::TsplLabel> printed = LabelJobReading::TsplLabels(*received);
    ASSERT_EQ(printed.size(), 3u) << "three different labels";
    const Orvane::Print::ZiverPrinterProfile printer = ZiverPrinterRouteTestSupport::Profile(58, 40);
    std::set<std::string> sent;
    for (const LabelJobReading::TsplLabel& each : printed) {
        EXPECT_EQ(each.Copies, 1);
        const Orvane::Print::MonoRaster raster
            = LabelJobReading::TsplBitmap(each.Job, printer.WidthDots(), printer.TsplBitmapOneIsBlack());
        sent.insert(LabelJobReading::ReadBack(raster, ZXing::BarcodeFormat::DataMatrix));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Status().startsWith(QStringLiteral("Передано")); }, 10'000)) << Status().toStdString();
    EXPECT_EQ(Status().toStdString(), "Передано принтеру «xp-coded»: 3 этикетки · 12:00");

    const auto content = store.ReadQuery();
    std::set<std::string> storedPrinted;
    for (const auto& [key, entry] : content->Products.at(0).Codes) {
        EXPECT_NE(entry.State, "reserved") << entry.Code;
        if (entry.State == "printed") {
            storedPrinted.insert(entry.Code);
        }
    }
    EXPECT_EQ(storedPrinted.size(), 3u);
    EXPECT_EQ(sent, storedPrinted) << "the printer got exactly the codes the store holds as printed";
    EXPECT_EQ(Tamsel::FieldCounterStore(profile.Path("field-counters.json")).Shown(label["variables"][0]), 4)
        << "numbers 0001 to 0003 taken";
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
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

    QWidget* window = OpenWithCopies(QStringLiteral("1"));
    ASSERT_NE(window, nullptr);
    Print(*window);

    const std::optional<std::string> received = Delivered(0);
    ASSERT_TRUE(received) << "the label printer received nothing; " << Shown();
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

TEST_F(ShellOutputCupsTest, WithoutAPrinterTheWindowSaysSoAndPrintsNothing)
{
    const QString before = Status();
    QTest::keyClick(shell.get(), Qt::Key_P, Qt::ControlModifier);
    QWidget* window = WaitForWindow("print-window");
    ASSERT_NE(window, nullptr) << shell->ErrorText().toStdString();
    EXPECT_EQ(PagerTitle(*window), QStringLiteral("Этикетка 1 из 1")) << "the plan and the preview still work";
    EXPECT_EQ(Dot(*window), nullptr);
    bool told = false;
    for (auto* text : TokenTexts(*window)) {
        told = told || (text->Text() == QStringLiteral("Выберите принтер.") && text->isVisible());
    }
    EXPECT_TRUE(told) << "the error line names the problem";
    EXPECT_FALSE(Element::Button(*window, "print-window.go")->isEnabled());
    ClickAndWaitClosed(*window, "print-window.cancel", "print-window");
    EXPECT_EQ(Status(), before);
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    EXPECT_EQ(Tamsel::PrintSendStatus::Text(), "");
}

}
