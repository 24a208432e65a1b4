// One pass over the watched folder.
#include "appcore/autoprint/WatchedFolder.h"


#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>

namespace Tamsel {
namespace {

// Lowers the first code point only, so a status message can follow a file name and colon
// mid-sentence. The root locale keeps the result independent of the system's language settings.
std::string LowerFirst(const std::string& text)
{
    if (text.empty()) {
        return text;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // Moves by code point, not by UTF-16 unit, so a leading surrogate pair is never cut in half.
    const std::int32_t end = unicode.moveIndex32(0, 1);
    icu::UnicodeString first(unicode, 0, end);
    first.toLower(icu::Locale::getRoot());
    unicode.replace(0, end, first);
    std::string lowered;
    unicode.toUTF8String(lowered);
    return lowered;
}

std::string WithoutFinalStops(std::string text)
{
    while (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Subtracting midnight leaves the time of day, so 09:05:59 gives "09:05"; seconds are dropped, not
// rounded. Five characters and the terminating zero fill the buffer exactly.
std::string ClockText(std::chrono::local_seconds time)
{
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::hh_mm_ss hours(time - day);
    char text[6];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(hours.hours().count()),
        static_cast<int>(hours.minutes().count()));
    return text;
}

}

// Pass both shows this text and compares the current status with it, so the two uses must share
// one wording.
const std::string& WatchedFolder::Unavailable()
{
    static const std::string text = "Папка автопечати недоступна. Проверьте путь и права доступа к папке. Для сетевой "
                                    "папки проверьте подключение к сети.";
    return text;
}

WatchedFolder::WatchedFolder(
    AutomationRequests::PrintFile print, PrinterTitle title, LocalNow now, std::shared_ptr<AutoStatusLine> line)
    : print_(std::move(print)), title_(std::move(title)), now_(std::move(now)), line_(std::move(line))
{
}

void WatchedFolder::Show(std::string text, bool error) { line_->Show(AutoPrintStatus {std::move(text), error}); }

void WatchedFolder::Pass()
{
    const AutoPrintSettings settings = AutoPrintSettings::Read();
    if (!settings.Enabled) {
        return;
    }
    const AutoPrintFiles::Look look = AutoPrintFiles::LookAt(settings.Folder);
    if (look.Unavailable) {
        Show(Unavailable(), true);
        return;
    }
    // Clears only the folder error once the folder is back; any other status stays on the line.
    if (line_->Current() == AutoPrintStatus {Unavailable(), true}) {
        Show({}, false);
    }
    // Listed before the loop claims anything, so a file claimed below is printed once in this
    // pass; if it must be retried, it waits for a later one.
    const std::set<std::string> claimed = AutoPrintFiles::OwnedClaims(settings.Folder);
    for (const AutoPrintFiles::Entry& file : look.Files) {
        const std::pair state {file.Size, file.LastWrite};
        const auto before = seen_.find(file.Path);
        // A new or changed file is only noted. One seen with 10, 20 and again 20 bytes is claimed
        // on the third pass, provided its write time also held still.
        if (before == seen_.end() || before->second != state) {
            seen_[file.Path] = state;
            continue;
        }
        // Forgotten before claiming, so a file that could not be claimed must again be seen twice
        // unchanged.
        seen_.erase(before);
        if (const std::optional<std::string> claim = AutoPrintFiles::ClaimForRecovery(file.Path)) {
            Print(settings, *claim);
        }
    }
    for (const std::string& claim : claimed) {
        Print(settings, claim);
    }
}

// A retryable result returns before Finish, and a failed Finish returns before ForgetClaim, so the
// claim is given up only after its file has been moved.
void WatchedFolder::Print(const AutoPrintSettings& settings, const std::string& claimPath)
{
    const AutoPrintResult result = print_(settings.Ziver, claimPath, settings.Printer, 1, AutoPrintFiles::OrderId(claimPath));
    if (AutoPrintFiles::Retry(result)) {
        if (result.Code == AutoPrinterProblem && !settings.Printer.empty()) {
            Show("Принтер «" + title_(settings.Printer) + "» недоступен. Файлы остаются в очереди.", true);
        } else {
            Show(result.Message.value_or(""), true);
        }
        return;
    }
    const std::string name = AutoPrintFiles::OriginalName(claimPath);
    // One clock reading serves both Finish and the status line, so their times agree.
    const std::chrono::local_seconds now = now_();
    if (const std::optional<std::string> problem = AutoPrintFiles::Finish(settings.Folder, claimPath, result, now)) {
        Show("Файл «" + name + "» не удалось перенести: " + *problem, true);
        return;
    }
    AutoPrintFiles::ForgetClaim(claimPath);
    if (result.Code == AutoPrinted) {
        Show("Включено · последний файл: " + name + ", " + std::to_string(result.Labels) + " "
                + AutoPrintFiles::LabelsWord(result.Labels) + ", " + ClockText(now),
            false);
        return;
    }
    Show(name + ": " + LowerFirst(WithoutFinalStops(result.Message.value_or(""))) + ". Файл перемещён в «Ошибки».", true);
}

}
