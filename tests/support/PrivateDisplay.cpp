// Xvfb with openbox for tests that need a real display and window manager.
#include "support/PrivateDisplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace TestSupport {
namespace {

using namespace std::chrono_literals;

constexpr auto StartLimit = 20s;

struct ToolRun {
    bool Succeeded = false;
    std::string Output;
};

// An empty file for a program's output and errors.
std::string NewOutputFile(const std::string& program)
{
    char path[] = "/tmp/zq-display-tool-XXXXXX";
    const int file = ::mkstemp(path);
    if (file < 0) {
        throw std::runtime_error("no file for the output of " + program);
    }
    ::close(file);
    return path;
}

std::string TakeOutput(const std::string& path)
{
    std::string text;
    {
        std::ifstream output(path);
        text.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return text;
}

// A short X tool on the display, waited for at most 5 s.
ToolRun RunOn(const std::string& display, const std::vector<std::string>& arguments)
{
    const std::string path = NewOutputFile(arguments.front());
    ToolRun run;
    {
        SpawnedProgram tool(arguments, {{"DISPLAY", display}}, path);
        const std::optional<int> status = tool.WaitFor(5s);
        run.Succeeded = status == 0;
    }
    run.Output = TakeOutput(path);
    return run;
}

}

bool PrivateDisplay::Available()
{
    return OnPath("Xvfb");
}

PrivateDisplay::PrivateDisplay(const std::vector<std::string>& manager)
{
    int numberPipe[2];
    if (::pipe2(numberPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for Xvfb");
    }
    try {
        // No reset when the last client leaves: a client connecting while the server resets (the
        // manager, just after a tool's probe) is refused.
        server_ = std::make_unique<SpawnedProgram>(
            std::vector<std::string> {"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0", "1366x768x24",
                "-nolisten", "tcp", "-noreset"},
            SpawnedProgram::Variables {}, std::string {}, numberPipe[1]);
        ::close(numberPipe[1]);
        // Xvfb picks a free display number itself and writes it once it listens.
        name_ = ":" + FirstLineWithin(numberPipe[0], StartLimit, "Xvfb gave no display number");
        ::close(numberPipe[0]);
    } catch (...) {
        ::close(numberPipe[0]);
        throw;
    }
    // Under load openbox once ended before it answered, and started well alone: one more start
    // outlasts a passing fault, and what it printed tells a lasting one.
    const std::string output = NewOutputFile(manager.front());
    const bool started = StartManager(manager, output) || StartManager(manager, output);
    // A running manager keeps writing to the removed file, which goes with it.
    const std::string printed = TakeOutput(output);
    if (!started) {
        throw std::runtime_error(manager.front() + " did not start on " + name_ + " in two tries; it printed:\n" + printed);
    }
}

bool PrivateDisplay::StartManager(const std::vector<std::string>& manager, const std::string& outputFile)
{
    manager_ = std::make_unique<SpawnedProgram>(manager, SpawnedProgram::Variables {{"DISPLAY", name_}}, outputFile);
    // wmctrl answers once a window manager that follows the desktop conventions runs.
    const auto until = std::chrono::steady_clock::now() + StartLimit;
    while (!RunOn(name_, {"wmctrl", "-m"}).Succeeded) {
        if (std::chrono::steady_clock::now() >= until || manager_->WaitFor(0ms)) {
            manager_.reset();
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

PrivateDisplay::~PrivateDisplay()
{
    manager_.reset();
    server_.reset();
}

std::vector<std::string> PrivateDisplay::ManagedWindows() const
{
    std::vector<std::string> windows;
    std::istringstream lines(RunOn(name_, {"wmctrl", "-l"}).Output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("0x")) {
            windows.push_back(line.substr(0, line.find(' ')));
        }
    }
    return windows;
}

void PrivateDisplay::RequestClose(const std::string& window) const
{
    if (!RunOn(name_, {"wmctrl", "-i", "-c", window}).Succeeded) {
        throw std::runtime_error("wmctrl could not ask to close " + window);
    }
}

}
