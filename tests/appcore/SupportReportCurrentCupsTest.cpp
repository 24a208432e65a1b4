// The support report of this installation: the private cupsd's queues, the profile's settings and
// journal, readable or not, and the last fault remembered.
#include "support/CupsServerTest.h"
#include "support/FaultCapture.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/support/SupportReport.h"
#include "documents/paths/Paths.h"
#include "print/profiles/KnownPrinterModels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using Tamsel::SupportReport;

// Runs SupportReport::Current twice against one queue on the test's CUPS server: first with
// settings and a journal that cannot be read, then with valid ones. Both files sit at the fixed
// profile paths that Current reads, so the fixture clears them before and after the test. The
// remembered fault stays in place for both reports.
class SupportReportCurrentCupsTest : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        // remove_all accepts a path that does not exist and also removes a folder, which the test
        // puts at the journal's path.
        std::filesystem::remove_all(settings_);
        std::filesystem::remove_all(journal_);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(settings_);
        std::filesystem::remove_all(journal_);
    }

    const std::string settings_ = Tamsel::Paths::At("runtime/profile/printer-settings.json");
    const std::string journal_ = Tamsel::Paths::At("runtime/profile/print-journal.jsonl");

private:
    // As a member it spans SetUp, the test body and TearDown.
    TestSupport::FaultCaptureScope faults_;
};

TEST_F(SupportReportCurrentCupsTest, CollectsQueuesSettingsJournalAndTheLastFault)
{
    Server().AddQueue("support-net", "socket://10.9.8.7:9100");
    Tamsel::AppFaults::Remember(std::make_exception_ptr(std::runtime_error("boom")));

    // Damaged settings and a journal that is no file: no settings, no journal lines, the note.
    std::ofstream(settings_) << "{damaged";
    std::filesystem::create_directories(journal_);
    const std::string unreadable = SupportReport::Current();
    EXPECT_NE(unreadable.find(" [support-net]\r\n  модель: "), std::string::npos) << unreadable;
    EXPECT_NE(unreadable.find("; подключение: Network (socket)\r\n"), std::string::npos);
    EXPECT_NE(unreadable.find("  настройки: не сохранены\r\n"), std::string::npos);
    EXPECT_NE(unreadable.find("Последние задания печати (0):\r\n\r\n"), std::string::npos);
    EXPECT_TRUE(unreadable.ends_with("\r\n" + std::string(SupportReport::JournalNote))) << unreadable;
    // Checks only that the fault section does not say there was none; the fault's wording is left
    // open.
    EXPECT_EQ(unreadable.find("Последняя ошибка программы:\r\nнет"), std::string::npos);

    std::filesystem::remove_all(settings_);
    // The folder must go first, or the stream below could not create a file at the same path.
    std::filesystem::remove_all(journal_);
    const Tamsel::PrinterSettingsStore store(settings_);
    const Orvane::Print::PrinterDescription printer({.Queue = "support-net"});
    // The size given here, 58 by 40, must come back in the report as 58×40 мм.
    store.Update("support-net", Orvane::Print::KnownPrinterModels::DefaultProfile(printer, 58, 40));
    // The temporary stream closes at the end of this statement, so the line is on disk before
    // Current reads it.
    std::ofstream(journal_) << R"({"time":"2026-12-14T09:00:00Z","printer":"support-net","copies":1,"state":"Submitted"})"
                            << "\n";
    const std::string readable = SupportReport::Current();
    EXPECT_NE(readable.find("  настройки: Tspl, 203 dpi, этикетка 58×40 мм,"), std::string::npos) << readable;
    EXPECT_NE(readable.find("Последние задания печати (1):\r\n- "), std::string::npos);
    // The match starts after the time, which the report converts to local time. The entry has no
    // detail, so nothing follows the colon and space.
    EXPECT_NE(readable.find(" support-net копий 1 → передано принтеру: \r\n"), std::string::npos);
    // With both files readable, the note that closed the first report must be gone.
    EXPECT_FALSE(readable.ends_with(SupportReport::JournalNote));
    Server().RemoveQueue("support-net");
}

}
