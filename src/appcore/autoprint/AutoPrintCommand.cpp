// The print verb: the command read, the request written, a copy started when none runs, the
// result awaited and passed on as the exit code.
#include "appcore/autoprint/AutoPrintCommand.h"

#include "appcore/autoprint/AutoPrintCommandLine.h"
#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/autoprint/AutoPrintResult.h"
#include "appcore/autoprint/AutoPrintVerbFiles.h"
#include "appcore/host/faults/FailureKinds.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "platform/files/FileSystem.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <thread>

namespace Tamsel {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;

// The failures the verb words itself: files, access, JSON and invalid operations (a process that
// could not start is a file failure here). Others are faults for the start-up's fatal handler.
bool Reported(const std::exception& failure)
{
    return FailureKinds::IsFile(failure) || dynamic_cast<const JsonParseError*>(&failure) != nullptr
        || dynamic_cast<const nlohmann::json::exception*>(&failure) != nullptr
        || dynamic_cast<const InvalidOperationError*>(&failure) != nullptr;
}

// A path that cannot even be looked at (no search permission above it) is no file the command
// could print from, as good as missing.
bool FileThere(const std::string& path)
{
    try {
        return FileSystem::FileExists(path);
    } catch (const Orvane::Platform::IoError&) {
        return false;
    }
}

class Verb {
public:
    explicit Verb(const AutoPrintSurroundings& surroundings) : surroundings_(surroundings) {}

    int Say(int code, std::string_view text) const
    {
        return AutoPrintCommand::Say(code, text, *surroundings_.output, *surroundings_.errors);
    }

    int Run(const std::vector<std::string>& arguments) const
    {
        std::variant<AutoPrintOrder, std::string> read = AutoPrintCommandLine::Read(arguments);
        if (const auto* refusal = std::get_if<std::string>(&read)) {
            return Say(AutoBadRequest, *refusal);
        }
        AutoPrintOrder order = std::get<AutoPrintOrder>(std::move(read));
        order.Ziver = Orvane::Platform::PathText::Absolute(order.Ziver);
        order.Data = Orvane::Platform::PathText::Absolute(order.Data);
        if (!FileThere(order.Ziver)) {
            return Say(AutoMissingFile, "Нет файла этикетки «" + order.Ziver + "». Проверьте путь.");
        }
        if (!FileThere(order.Data)) {
            return Say(AutoMissingFile, "Нет файла данных «" + order.Data + "». Проверьте путь.");
        }
        try {
            return Request(order);
        } catch (const std::exception& failure) {
            if (!Reported(failure)) {
                throw;
            }
            return Say(AutoBadRequest, std::string("Команда не выполнена: ") + failure.what());
        }
    }

private:
    int Request(const AutoPrintOrder& order) const
    {
        AutoPrintVerbFiles::TidyResults(std::chrono::system_clock::now());
        const std::string requestId = Orvane::Core::GuidText::NewCompact();
        const std::string requestPath = AutoPrintVerbFiles::RequestPath(requestId);
        AutoPrintVerbFiles::WriteRequest(
            requestPath, AutoPrintVerbFiles::RequestText(order, requestId, std::chrono::system_clock::now()));
        StartUnlessRunning(requestPath);
        const std::string resultPath = AutoPrintVerbFiles::ResultPath(requestId);
        const auto start = surroundings_.now();
        auto looked = start;
        for (;;) {
            const auto now = surroundings_.now();
            const auto waited = now - start;
            if (waited >= AutoPrintCommand::FinishWait) {
                return Say(AutoPrinterProblem, "Печать не закончилась за 30 минут. Проверьте программу и принтер.");
            }
            if (FileSystem::FileExists(resultPath)) {
                break;
            }
            const bool untaken = FileSystem::FileExists(requestPath);
            // A request still under its own name was taken by nobody; withdrawing it loses to a
            // copy that takes it at this moment, and then the wait goes on.
            if (untaken && waited > AutoPrintCommand::TakeWait && AutoPrintFiles::WithdrawRequest(requestPath)) {
                return Say(AutoPrinterProblem,
                    "Ziver Quorin не приняла задание. Откройте программу и проверьте, что она не ждёт ответа.");
            }
            if (untaken && now - looked >= AutoPrintCommand::LookAgain) {
                looked = now;
                StartUnlessRunning(requestPath);
            }
            surroundings_.sleep(AutoPrintCommand::PollInterval);
        }
        const AutoPrintVerbFiles::Answer answer = AutoPrintVerbFiles::ReadResult(resultPath);
        return Say(answer.Code, answer.Text);
    }

    void StartUnlessRunning(const std::string& requestPath) const
    {
        if (surroundings_.running()) {
            return;
        }
        try {
            surroundings_.startProgram();
        } catch (...) {
            // Told that the command failed, a script may try again: a copy started later must
            // not print this request as well.
            AutoPrintFiles::WithdrawRequest(requestPath);
            throw;
        }
    }

    const AutoPrintSurroundings& surroundings_;
};

}

AutoPrintSurroundings AutoPrintSurroundings::Real()
{
    AutoPrintSurroundings real;
    real.now = [] { return std::chrono::steady_clock::now(); };
    real.sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
    real.running = [] { return AutoPrintCommand::Running(); };
    real.startProgram = [] { AutoPrintCommand::StartProgram(); };
    real.output = &std::cout;
    real.errors = &std::cerr;
    return real;
}

bool AutoPrintCommand::Requested(const std::vector<std::string>& arguments)
{
    return !arguments.empty() && arguments.front() == "print";
}

int AutoPrintCommand::Run(const std::vector<std::string>& arguments)
{
    return Run(arguments, AutoPrintSurroundings::Real());
}

int AutoPrintCommand::Run(const std::vector<std::string>& arguments, const AutoPrintSurroundings& surroundings)
{
    return Verb(surroundings).Run(arguments);
}

int AutoPrintCommand::Say(int code, std::string_view text)
{
    return Say(code, text, std::cout, std::cerr);
}

int AutoPrintCommand::Say(int code, std::string_view text, std::ostream& output, std::ostream& errors)
{
    // Without a console the text is lost; the code still stands.
    std::ostream& stream = code == 0 ? output : errors;
    stream << text << '\n';
    stream.flush();
    return code;
}

}
