// The command line's --help and --version and the print verb's --help: which arguments ask for
// them, and what is written.
#include "appcore/host/start/InfoOptions.h"

#include "appcore/autoprint/AutoPrintCommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace InfoOptions = Tamsel::InfoOptions;

// Each expected line is searched for with its leading spaces and its line feed, so a shift in the
// column alignment fails here as well as a changed word. The order of the lines and further text
// around them are left free. The version line is compared whole, so a new version or build number
// has to be entered here too.
TEST(InfoOptions, TheUsageNamesEachWayToStartTheProgram)
{
    const std::string& usage = InfoOptions::Usage();
    for (const char* line : {"  ziver-quorin [ЭТИКЕТКА.ov]   открыть программу и в ней этикетку\n",
             "  ziver-quorin print …         напечатать этикетки без окна программы;\n",
             "                               подробнее: ziver-quorin print --help\n",
             "  ziver-quorin --help          показать эту справку\n",
             "  ziver-quorin --version       показать версию программы\n"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(InfoOptions::VersionLine(), "Ziver Quorin 1.0.10 (сборка 1128)");
}

TEST(InfoOptions, ThePrintVerbsUsageShowsItsOptionsAndEndsWithTheExample)
{
    // Only the start, the synopsis and the end are pinned. The text ends right after the closing
    // bracket, without a line feed, which is why the last test adds one to it.
    const std::string& usage = Tamsel::AutoPrintCommandLine::Usage();
    EXPECT_TRUE(usage.starts_with("Печать этикеток без окна программы")) << usage;
    EXPECT_NE(usage.find("\nИспользование: ziver-quorin print --ziver ЭТИКЕТКА.ov --data ДАННЫЕ --printer ПРИНТЕР "
                         "[--copies N] [--job-id НОМЕР]\n"),
        std::string::npos);
    EXPECT_TRUE(usage.ends_with("\nПример: ziver-quorin print --ziver \"Товар 58x40.ov\" --data \"заказ.csv\" --printer "
                                "\"Xprinter XP-365B\" [--copies 2]"))
        << usage;
}

// A row without a code also expects empty output: Answer must write nothing when it declines. An
// answered row expects code 0 and exactly one text.
TEST(InfoOptions, AnsweredOnlyWhenAsked)
{
    const std::string usage = InfoOptions::Usage();
    // The main usage is written just as Usage() returns it, while the version line and the verb's
    // usage each get one line feed after them. Adding it to the expected main usage too would fail
    // the first row.
    const std::string version = InfoOptions::VersionLine() + "\n";
    const std::string verbUsage = Tamsel::AutoPrintCommandLine::Usage() + "\n";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<int> code;
        std::string output;
    } rows[] = {
        {"help", {"--help"}, 0, usage},
        {"version", {"--version"}, 0, version},
        {"after a document", {"/tmp/a.ov", "--version"}, 0, version},
        {"the first of the two counts", {"--version", "--help"}, 0, version},
        {"no arguments", {}, std::nullopt, ""},
        {"a document", {"/tmp/a.ov"}, std::nullopt, ""},
        {"the verb's help", {"print", "--help"}, 0, verbUsage},
        {"the verb's help after an option", {"print", "--ziver", "/tmp/a.ov", "--help"}, 0, verbUsage},
        // Before the options are checked: a bad value does not hide the usage.
        {"the verb's help after a bad value", {"print", "--copies", "0", "--help"}, 0, verbUsage},
        // A value, not an option: left to the verb, which finds the command incomplete.
        {"help as the verb's value", {"print", "--ziver", "--help"}, std::nullopt, ""},
        {"the version is no option of the verb", {"print", "--version"}, std::nullopt, ""},
        {"another letter case", {"--HELP"}, std::nullopt, ""},
        {"a longer option", {"--versions"}, std::nullopt, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new stream for each row, so that the text of one answered row can't be taken for
        // output of the next.
        std::ostringstream output;
        EXPECT_EQ(InfoOptions::Answer(row.arguments, output), row.code);
        EXPECT_EQ(output.str(), row.output);
    }
}

}
