// The command line's --help and --version, and the print verb's --help.
#include "appcore/host/start/InfoOptions.h"

#include "appcore/autoprint/AutoPrintCommand.h"
#include "appcore/autoprint/AutoPrintCommandLine.h"
#include "appcore/host/start/Program.h"

#include <ostream>

namespace Tamsel::InfoOptions {

// Answers the informational options with text on the given stream and exit code 0, or gives none
// so that the caller goes on. Answer asks the print verb first, because the verb has a usage text
// of its own, and looks for the program's options only when the verb is not requested.
const std::string& Usage()
{
    static const std::string text = "Ziver Quorin — оформление и печать этикеток для товаров.\n"
                                    "\n"
                                    "Использование:\n"
                                    "  ziver-quorin [ЭТИКЕТКА.ov]   открыть программу и в ней этикетку\n"
                                    "  ziver-quorin print …         напечатать этикетки без окна программы;\n"
                                    "                               подробнее: ziver-quorin print --help\n"
                                    "  ziver-quorin --help          показать эту справку\n"
                                    "  ziver-quorin --version       показать версию программы\n";
    return text;
}

std::string VersionLine()
{
    return "Ziver Quorin " + Program::FormatVersion(Program::DisplayVersion(), Program::Build, false);
}

std::optional<int> Answer(const std::vector<std::string>& arguments, std::ostream& output)
{
    if (AutoPrintCommand::Requested(arguments)) {
        // A print request ends here either way: with "--version" but no call for usage it gives
        // none, and the loop below never sees it.
        if (!AutoPrintCommandLine::AsksForUsage(arguments)) {
            return std::nullopt;
        }
        output << AutoPrintCommandLine::Usage() << '\n' << std::flush;
        return 0;
    }
    // Arguments that are neither option are passed over, so "a.ov --version --help" prints the
    // version line alone. The match is exact: "--Help" is not answered.
    for (const std::string& argument : arguments) {
        if (argument == "--help") {
            output << Usage() << std::flush;
            return 0;
        }
        if (argument == "--version") {
            output << VersionLine() << '\n' << std::flush;
            return 0;
        }
    }
    return std::nullopt;
}

}
