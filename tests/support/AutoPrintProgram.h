// The program itself for tests and benchmarks of unattended printing: its own data, config and
// runtime folders, the print verb run as a child process there, and the serving copy the verb
// leaves running stopped by the pid it records. Header only: for programs that link the platform
// library and define ZQ_BIN_DIR.
#pragma once

#include "support/TempFolder.h"

#include "platform/processes/ProgramRun.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

class AutoPrintProgram {
public:
    AutoPrintProgram()
    {
        home_.Folder("data");
        home_.Folder("config");
        ::chmod(home_.Folder("runtime").c_str(), 0700);
    }
    AutoPrintProgram(const AutoPrintProgram&) = delete;
    AutoPrintProgram& operator=(const AutoPrintProgram&) = delete;
    ~AutoPrintProgram() { StopServing(); }

    static std::string Binary() { return ZQ_BIN_DIR "/ziver-quorin"; }

    // XDG_DATA_HOME of the program's processes.
    std::string DataHome() const { return home_.Path("data"); }
    // The program's private data root.
    std::string Root() const { return home_.Path("data/Ziver Quorin"); }
    // The variables the program's processes run with; a helper run with them shares the program's
    // data root and its protected keys.
    std::vector<std::pair<std::string, std::string>> Environment() const
    {
        return {{"XDG_DATA_HOME", DataHome()}, {"XDG_CONFIG_HOME", home_.Path("config")},
            {"XDG_RUNTIME_DIR", home_.Path("runtime")}, {"QT_QPA_PLATFORM", "offscreen"}};
    }

    struct Outcome {
        int Code = -1;
        std::string Output;
        std::string Errors;
    };

    // `ziver-quorin print` with the arguments, waited for; a verb still running at the limit is killed
    // (code -1).
    Outcome Print(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) const
    {
        Orvane::Platform::ProgramRequest request;
        request.Arguments = {Binary(), "print"};
        request.Arguments.insert(request.Arguments.end(), arguments.begin(), arguments.end());
        request.Environment = Environment();
        request.TimeLimit = limit;
        request.CaptureOutput = true;
        const Orvane::Platform::ProgramResult result = Orvane::Platform::RunProgram(request);
        const bool exited = result.End == Orvane::Platform::ProgramResult::Ending::Exited;
        return {exited ? result.Status : -1, result.Output, result.Errors};
    }

    // The serving copy's pid from its record, when the record names this program's binary.
    std::optional<int> ServingCopy() const
    {
        std::ifstream record(Root() + "/runtime/profile/instance.json");
        const nlohmann::json parsed = nlohmann::json::parse(record, nullptr, false);
        if (parsed.is_discarded() || !parsed.contains("pid") || !parsed["pid"].is_number_integer()) {
            return std::nullopt;
        }
        const int pid = parsed["pid"].get<int>();
        std::error_code failure;
        const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", failure);
        if (failure || exe != std::filesystem::canonical(Binary())) {
            return std::nullopt;
        }
        return pid;
    }

    // Ends the serving copy, which keeps running by design: asked first, killed after 10 s.
    void StopServing() const
    {
        const std::optional<int> pid = ServingCopy();
        if (!pid) {
            return;
        }
        ::kill(*pid, SIGTERM);
        for (int waited = 0; waited < 100 && Alive(*pid); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (Alive(*pid)) {
            ::kill(*pid, SIGKILL);
        }
    }

private:
    // Running, not a zombie waiting for a parent that does not reap it.
    static bool Alive(int pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) {
            return false;
        }
        const std::size_t state = line.rfind(") ");
        return state != std::string::npos && line.compare(state + 2, 1, "Z") != 0;
    }

    TempFolder home_;
};
