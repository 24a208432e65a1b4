// The program's entry: its version texts, the schema definitions it starts with, and Main, the
// start-up sequence inside the fatal handler.
#pragma once

#include "appcore/host/start/ProgramHooks.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class Program {
public:
    Program() = delete;

    static constexpr int Build = 1128;

    // The version alone when `hideBuild` is set or no build is given, otherwise
    // "<version> (сборка <build>)".
    static std::string FormatVersion(std::string_view version, std::optional<int> build, bool hideBuild);
    // "1.0.10": shown to the user, without the build.
    static std::string DisplayVersion();
    // "1.0.1128": the version the update check reports.
    static std::string UpdateVersion();

    // Resources/stage1-subset-policy.json beside the program.
    static std::string CoreDefinitionsPath();
    // Reads the whole file, parses it with the limits of a composition and installs it as the schema
    // definitions of the set of services in force. Any failure passes to the caller.
    static void LoadCoreDefinitions(const std::string& path);

    // "Ziver Quorin start error.log" in the user's temporary folder.
    static std::string StartErrorLogPath();
    // The code the start-up error window shows for the failure (StartupCodes::Of). First writes the
    // failure's full text to the start-error log, replacing it; a failure to write it is dropped.
    static std::string StartupCode(const std::exception_ptr& failure);

    // Runs the start-up sequence and the UI; the process's exit code. A failure nothing else
    // handled goes to the fatal handler, which gives 1.
    static int Main(const ProgramArguments& arguments, const ProgramHooks& hooks);
};

}
