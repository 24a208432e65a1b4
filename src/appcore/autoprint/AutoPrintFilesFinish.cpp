// What becomes of a printed watched-folder file: kept claimed for another attempt, or moved into
// its result folder with an error note and a line in the folder's log.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "platform/files/FileAppend.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FreshNameMove.h"
#include "platform/IoError.h"
#include "platform/files/OutputFile.h"
#include "platform/files/PathText.h"

#include <cstdio>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;

namespace {

constexpr std::string_view LineEnd = "\r\n";

// The dropped name, then "stem (2).ext", "stem (3).ext" and so on.
std::string NumberedName(const std::string& name, int number)
{
    if (number == 1) {
        return name;
    }
    // The last dot splits stem from extension, so number 2 turns "a.b.csv" into "a.b (2).csv". A
    // name without a dot counts wholly as stem and takes the number at its end.
    const std::size_t dot = name.find_last_of('.');
    const std::size_t stemEnd = dot == std::string::npos ? name.size() : dot;
    return name.substr(0, stemEnd) + " (" + std::to_string(number) + ")" + name.substr(stemEnd);
}

// Moves the file under the first free name; the move itself tells a taken name, so a file that
// appears meanwhile is never replaced.
std::string MoveUnderFreeName(const std::string& source, const std::string& folder, const std::string& name)
{
    // Ends only by a successful move or an exception from Move; a false result goes on to the next
    // number.
    for (int number = 1;; ++number) {
        const std::string target = PathText::Join(folder, NumberedName(name, number));
        if (Orvane::Platform::FreshNameMove::Move(source, target)) {
            return target;
        }
    }
}

void WriteNote(const std::string& movedPath, const std::string& message)
{
    const std::string note = movedPath + ".txt";
    // The moved file's name was free, but a note for an earlier file of that name can still lie
    // here, so it goes before the new one is created.
    Orvane::Platform::FileSystem::Remove(note);
    auto file = Orvane::Platform::OutputFile::CreateNew(note);
    file.Write(message);
    file.Write(LineEnd);
    file.Close();
}

// "dd.MM.yyyy HH:mm:ss".
std::string LocalTimeText(std::chrono::local_seconds time)
{
    // floor rounds down to midnight, also for times before 1970, so the remainder is never
    // negative and splits cleanly into hours, minutes and seconds.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02d:%02d:%02d", static_cast<unsigned>(date.day()),
        static_cast<unsigned>(date.month()), static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

std::string Outcome(const AutoPrintResult& result)
{
    if (result.Code != AutoPrinted) {
        return "ошибка: " + result.Message.value_or("") + " → " + AutoPrintFiles::ErrorsFolder();
    }
    return AutoPrintFiles::SentFolder() + ": " + std::to_string(result.Labels) + " "
        + AutoPrintFiles::LabelsWord(result.Labels) + " → " + AutoPrintFiles::SentFolder();
}

}

// An interrupted result is never retried, even when its code is one of these two.
bool AutoPrintFiles::Retry(const AutoPrintResult& result)
{
    return (result.Code == AutoPrinterProblem || result.Code == AutoCodeShortage) && !result.Interrupted;
}

// Gives none on success, or the text of the IoError that stopped it; other exceptions pass
// through. The claim's record is not touched here: removing it is ForgetClaim's work, and until
// then OwnedClaims skips the record because the claimed file is no longer there.
std::optional<std::string> AutoPrintFiles::Finish(const std::string& folder, const std::string& claimPath,
    const AutoPrintResult& result, std::chrono::local_seconds time)
{
    const bool failed = result.Code != AutoPrinted;
    const std::string name = OriginalName(claimPath);
    try {
        const std::string target = PathText::Join(folder, failed ? ErrorsFolder() : SentFolder());
        Orvane::Platform::FolderCreation::CreateMissing(target);
        // The move comes before the note and the log line, since the note is named after the path
        // the file really got. An error in those later steps is returned although the file has
        // already left its claim name.
        const std::string moved = MoveUnderFreeName(claimPath, target, name);
        if (failed) {
            WriteNote(moved, result.Message.value_or(""));
        }
        // The log carries the name as dropped, not the numbered one: a file stored as "a (2).csv"
        // is logged as "a.csv".
        Orvane::Platform::FileAppend::Append(PathText::Join(folder, LogName()),
            LocalTimeText(time) + "  " + name + "  " + Outcome(result) + std::string(LineEnd));
        return std::nullopt;
    } catch (const Orvane::Platform::IoError& failure) {
        return failure.what();
    }
}

}
