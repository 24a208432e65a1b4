// The diagnostics report end to end on a private cupsd: the dialog with its six lines in order,
// closed by its one button; the default queue tested for reachability on a worker; a label
// printer whose queue is not installed named with spaces.
#include "../DialogTestSupport.h"
#include "support/CupsServerTest.h"
#include "support/EditorLabels.h"
#include "support/ShippedPolicy.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"

#include "appcore/printers/PrinterLink.h"
#include "appcore/printers/SpoolerPrinters.h"
#include "appcore/services/ProgramServices.h"
#include "diagnostics/DiagnosticsWindow.h"
#include "platform/spooler/CupsSpooler.h"

#include <QTest>
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DiagnosticsWindowCupsTesting {

using DialogTestSupport::DialogFixture;
using Orvane::Platform::CupsSpooler;

// Runs the diagnostics report against real queues on a CUPS test server and reads the lines it
// gives. Tests add queues through the fixture, which remembers them for removal, and then either
// open the window or call Report and take the last line, the printer's. Sources keeps the
// program's own lookup of the default printer but replaces the settings, the printer list and the
// catalog. The five lines here are the checks expected ahead of the printer line.
const std::vector<std::string> ChecksPassed = {"✓ Сохранение и открытие", "✓ Генерация Code 128", "✓ Генерация QR",
    "✓ Экспорт PDF", "✓ Папка шаблонов доступна"};

// The spooler's answers now, not the process-wide catalog's last ones: queues change between tests.
class SpoolerNow final : public Tamsel::PrinterCatalogView {
public:
    std::vector<Orvane::Print::PrinterDescription> List() const override
    {
        CupsSpooler spooler;
        return Tamsel::SpoolerPrinters::List(spooler);
    }
    // A queue the spooler doesn't report gives an empty optional, which sets it apart from a queue
    // with a known state.
    std::optional<Tamsel::PrinterQueueState> QueueState(const std::string& queue) const override
    {
        CupsSpooler spooler;
        const Tamsel::PrinterQueueStates states = Tamsel::SpoolerPrinters::States(spooler);
        const auto found = states.find(queue);
        return found == states.end() ? std::nullopt : std::optional(found->second);
    }
    // This is a real connection attempt, so the outcome depends on whether something listens at
    // the queue's address.
    std::optional<int> Probe(const std::string& host, std::int32_t port) const override
    {
        return Tamsel::PrinterLink::Connect(host, port);
    }
};

// Text after the last line break is kept even when empty: "a\n" gives "a" and "". A stray break at
// the end of the message would thus show up as an extra line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

class DiagnosticsWindowCupsTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        // A skip in the base SetUp returns only from that method, so this one has to stop by
        // itself before it builds any windows.
        if (IsSkipped()) {
            return;
        }
        TestSupport::InstallShippedPolicy();
        editor.resize(900, 700);
        context.Window(editor, "editor");
        editor.show();
    }
    void TearDown() override
    {
        if (IsSkipped()) {
            return;
        }
        for (const std::string& queue : queues) {
            Server().RemoveQueue(queue);
        }
    }

    // The program's default printer (the CUPS default destination) with the test's settings and
    // the spooler's present answers.
    Tamsel::DiagnosticPrinterSources Sources() const
    {
        Tamsel::DiagnosticPrinterSources sources = Tamsel::DiagnosticPrinterSources::Program();
        const auto now = std::make_shared<SpoolerNow>();
        sources.Settings = store;
        // The list and the queue states come from the same object, which the lambda and the
        // catalog pointer keep alive together.
        sources.Printers = [now] { return now->List(); };
        sources.Catalog = now;
        return sources;
    }
    void AddQueue(const std::string& queue, const std::string& uri, bool asDefault)
    {
        Server().AddQueue(queue, uri);
        // Remembered so that TearDown takes the queue off the server and later tests don't meet
        // it.
        queues.push_back(queue);
        if (asDefault) {
            Server().SetDefault(queue);
        }
    }
    std::string PrinterLine()
    {
        auto task = Tamsel::DiagnosticsWindow::Report(shaper, Sources());
        EXPECT_TRUE(DialogTestSupport::Completes(task));
        const std::vector<std::string> lines = QCoro::waitFor(task);
        EXPECT_EQ(lines.size(), 6U);
        // A failed expectation above doesn't stop the method, and back() on an empty vector is
        // undefined, so an empty report gives an empty string.
        return lines.empty() ? std::string() : lines.back();
    }

    // The documents host that saving goes through, and the workers.
    const Tamsel::ProgramServices services;
    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};
    QWidget editor;
    std::shared_ptr<Tamsel::TextShaper> shaper = TestSupport::SharedShaper();
    TempFolder folder;
    // Declared after the folder because its path is taken from it during construction.
    Tamsel::PrinterSettingsStore store {folder.Path("printer-settings.json")};
    std::vector<std::string> queues;
};

TEST_F(DiagnosticsWindowCupsTest, TheReportShowsSixLinesInOrderUntilClosed)
{
    // A queue is installed but not made the default, so the warning shows that an installed
    // printer alone doesn't count as chosen.
    AddQueue("office_other", "socket://127.0.0.1:9", false);
    auto task = Tamsel::DiagnosticsWindow::Show(context, &editor, shaper, Sources());
    ASSERT_TRUE(QTest::qWaitFor([this] { return context.VisibleWindow("diagnostics") != nullptr; }, 10000));
    QWidget& dialog = *context.VisibleWindow("diagnostics");
    EXPECT_EQ(dialog.windowTitle(), "Диагностика");
    std::vector<std::string> expected = ChecksPassed;
    expected.push_back("⚠ Принтер не выбран");
    EXPECT_EQ(SplitLines(DialogFixture::Text(dialog, "diagnostics.message").toStdString()), expected);

    Tamsel::UButton* close = DialogFixture::Button(dialog, "diagnostics.actions.ok");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Ziver(), "Закрыть");
    // The task stays pending while the window is open and ends only after the button is clicked.
    EXPECT_FALSE(task.isReady());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(DialogTestSupport::Completes(task));
}

TEST_F(DiagnosticsWindowCupsTest, TheDefaultQueueIsTestedForReachability)
{
    const TcpByteListener printer;
    // The listener takes a port and is then dropped, which leaves an address where nothing
    // listens. Its address has to be read before the reset.
    std::optional<TcpByteListener> gone(std::in_place);
    const std::string goneUri = gone->SocketUri();
    gone.reset();

    // Each queue added here also becomes the default, so every step tests the newest one.
    AddQueue("office_here", printer.SocketUri(), true);
    EXPECT_EQ(PrinterLine(), "✓ Выбранный принтер: office_here");

    AddQueue("office_gone", goneUri, true);
    EXPECT_EQ(PrinterLine(),
        "⚠ Принтер «office_gone»: нет связи с принтером. Проверьте, что он включён и подключён.");

    // This queue's port does accept connections, so the warning can only come from its stopped
    // state.
    AddQueue("office_paused", printer.SocketUri(), true);
    Server().StopQueue("office_paused");
    EXPECT_EQ(PrinterLine(), "⚠ " + Tamsel::PrinterLink::StoppedText());
}

TEST_F(DiagnosticsWindowCupsTest, ALabelPrinterThatIsNotInstalledIsNamedWithSpacesAndNotTested)
{
    // The default queue is there to be passed over: the stored label printer takes precedence.
    AddQueue("office_here", "socket://127.0.0.1:9", true);
    store.SetZiverPrinter("label_58_xp");
    EXPECT_EQ(PrinterLine(), "✓ Выбранный принтер: label 58 xp");
}

}
