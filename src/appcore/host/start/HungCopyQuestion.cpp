// The question the hung-copy window asks, with the time of the last autosave.
#include "appcore/host/start/HungCopy.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "documents/paths/Paths.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace Tamsel::HungCopy {

// Words the hung-copy question and finds the autosave time that goes into it. The overload without
// arguments resolves the profile's own folder, outside the other's try block, so a failure to
// resolve it reaches the caller. The optional time either overload gives has the form QuestionText
// takes, and an empty one leaves the autosave sentence out.
std::optional<std::string> LastAutosave() { return LastAutosave(Paths::At("runtime/profile/sessions")); }

std::optional<std::string> LastAutosave(const std::string& folder)
{
    namespace fs = std::filesystem;
    try {
        const fs::path sessions = folder;
        if (!fs::is_directory(sessions)) {
            return std::nullopt;
        }
        // Empty until a regular file is met. A default file_time_type would not do as a start: it
        // is the clock's epoch, which need not lie before the files' times.
        std::optional<fs::file_time_type> newest;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sessions)) {
            if (entry.is_regular_file()) {
                const fs::file_time_type written = entry.last_write_time();
                newest = newest ? std::max(*newest, written) : written;
            }
        }
        if (!newest) {
            return std::nullopt;
        }
        // The file clock may count from another epoch than time_t, so the time is moved to the
        // system clock first.
        const std::time_t seconds
            = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(*newest));
        std::tm local {};
        localtime_r(&seconds, &local);
        // Five characters and the closing null: "09:05" fills all six bytes.
        char text[6];
        std::strftime(text, sizeof text, "%H:%M", &local);
        return std::string(text);
    } catch (...) {
        if (ExpectedFailure::Is(std::current_exception())) {
            return std::nullopt;
        }
        throw;
    }
}

std::string QuestionText(const std::optional<std::string>& autosaved)
{
    std::string text = "Ziver Quorin не отвечает. Дождитесь ответа или завершите программу. При завершении "
                       "несохранённые изменения будут потеряны.";
    if (autosaved) {
        text += " Последнее автосохранение — в " + *autosaved + ".";
    }
    return text;
}

}
