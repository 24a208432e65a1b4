// The printer line against a printer list, default printer and catalog of the test's own: which
// name it shows (label printer first, spaces for "_", NULs trimmed), when no printer is chosen, the
// reachability problem of a matching target, and a failing step.
#include "support/TempFolder.h"

#include "appcore/printers/PrinterLink.h"
#include "diagnostics/DiagnosticPrinter.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DiagnosticPrinterTesting {

using Orvane::Print::PrinterDescription;
using Tamsel::DiagnosticPrinter;
using Tamsel::PrinterQueueState;

// Drives the diagnostics printer check with made-up sources and compares the single text line it
// ends in. A test first fills the fixture's catalog and settings store, then calls Line, which
// builds the sources, has DiagnosticPrinter examine them and formats the outcome. Queue states and
// connection results come from ListedCatalog, so the expected lines don't depend on the printers
// of the machine. The catalog is shared with the sources and read when they are asked, so one test
// can swap printers between two lines.
PrinterDescription Installed(const std::string& queue, const std::string& displayName, const std::string& uri)
{
    return PrinterDescription({.Queue = queue, .DisplayName = displayName, .DeviceUri = uri});
}

// Stopped queues as listed; every print port refuses the connection.
class ListedCatalog final : public Tamsel::PrinterCatalogView {
public:
    std::vector<PrinterDescription> printers;
    std::vector<std::string> stopped;

    std::vector<PrinterDescription> List() const override { return printers; }
    // A queue that isn't in the stopped list gets a default-made state, not an empty optional, so
    // no name counts as unknown here.
    std::optional<PrinterQueueState> QueueState(const std::string& queue) const override
    {
        PrinterQueueState state;
        if (std::find(stopped.begin(), stopped.end(), queue) != stopped.end()) {
            state.State = PrinterQueueState::StoppedState;
        }
        return state;
    }
    std::optional<int> Probe(const std::string&, std::int32_t) const override { return ECONNREFUSED; }
};

class DiagnosticPrinterTest : public ::testing::Test {
protected:
    Tamsel::DiagnosticPrinterSources Sources(const std::string& defaultName)
    {
        // The printer list is read through the fixture when the function runs, while the default
        // name is copied into its lambda. The sources must therefore not be used after the fixture
        // is gone.
        return {.Settings = store,
            .Printers = [this] { return catalog->printers; },
            .DefaultPrinter = [defaultName] { return defaultName; },
            .Catalog = catalog};
    }
    std::string Line(const std::string& defaultName)
    {
        return DiagnosticPrinter::Line(DiagnosticPrinter::Examine(Sources(defaultName)));
    }

    TempFolder folder;
    // Members are built in the order they are declared: the folder has to stand above the store,
    // whose path comes from it.
    Tamsel::PrinterSettingsStore store {folder.Path("printer-settings.json")};
    std::shared_ptr<ListedCatalog> catalog = std::make_shared<ListedCatalog>();
};

TEST_F(DiagnosticPrinterTest, TheLineNamesTheLabelPrinterElseTheDefaultOne)
{
    using namespace std::string_literals;
    struct Row {
        std::optional<std::string> labelPrinter;
        std::vector<PrinterDescription> installed;
        std::string defaultName;
        std::string line;
    };
    // The s suffix keeps the NULs inside the strings; a plain literal would end at the first one.
    // "Office\0\0"s has eight characters and must show as six.
    const std::vector<Row> rows = {
        {std::nullopt, {}, "", "⚠ Принтер не выбран"},
        {std::nullopt, {}, "\0\0"s, "⚠ Принтер не выбран"},
        {std::nullopt, {}, " \t "s, "⚠ Принтер не выбран"},
        {std::nullopt, {}, "Office\0\0"s, "✓ Выбранный принтер: Office"},
        {std::nullopt, {}, "\0Office_2\0"s, "✓ Выбранный принтер: Office_2"},
        // Not installed: its queue name with spaces, and no target to test.
        {"label_58_x", {}, "Office", "✓ Выбранный принтер: label 58 x"},
        {"label_58_x", {Installed("label_58_x", "Xprinter XP-365B", "usb://Xprinter/XP-365B")}, "Office",
            "✓ Выбранный принтер: Xprinter XP-365B"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The rows share one store and one catalog, so each row sets both and nothing is left over
        // from the row before.
        store.SetZiverPrinter(rows[i].labelPrinter);
        catalog->printers = rows[i].installed;
        EXPECT_EQ(Line(rows[i].defaultName), rows[i].line);
    }
}

TEST_F(DiagnosticPrinterTest, AMatchingTargetThatCannotPrintGivesItsProblem)
{
    catalog->printers = {Installed("office", "office", "usb://Office/Laser"),
        Installed("net_printer", "Склад", "socket://127.0.0.1:9100")};
    // The first printer fails by its queue state, the second by the refused connection to its
    // socket address.
    catalog->stopped = {"office"};
    EXPECT_EQ(Line("office"), "⚠ " + Tamsel::PrinterLink::StoppedText());
    // Matched by display name as well as by queue name.
    const std::string silent = "⚠ Принтер «Склад»: нет связи с принтером. Проверьте, что он включён и подключён.";
    EXPECT_EQ(Line("Склад"), silent);
    EXPECT_EQ(Line("net_printer"), silent);
}

TEST_F(DiagnosticPrinterTest, AFailingStepGivesTheFailureLine)
{
    // An unclosed brace is not valid JSON, so the settings can't be read.
    folder.Write("printer-settings.json", "{");
    EXPECT_TRUE(Line("Office").starts_with("✗ Выбранный принтер — "));

    // With the broken file gone, the exception thrown below is the failure left to report.
    std::filesystem::remove(folder.Path("printer-settings.json"));
    store.SetZiverPrinter("label58");
    Tamsel::DiagnosticPrinterSources sources = Sources("Office");
    sources.Printers = []() -> std::vector<PrinterDescription> {
        throw Orvane::Platform::IoError(std::make_error_code(std::errc::connection_refused), "cups");
    };
    const std::string line = DiagnosticPrinter::Line(DiagnosticPrinter::Examine(sources));
    EXPECT_TRUE(line.starts_with("✗ Выбранный принтер — ")) << line;
    // The prefix alone would not do: some text about the failure must follow it.
    EXPECT_GT(line.size(), std::string("✗ Выбранный принтер — ").size());
}

}
