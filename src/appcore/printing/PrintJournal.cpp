// Appending journal lines, trimming the file to its newer half, and reading the recent lines.
#include "appcore/printing/PrintJournal.h"

#include "appcore/printing/JournalLineReader.h"
#include "appcore/printing/PrintClock.h"
#include "core/document/DateTimeText.h"
#include "core/json/CautiousJson.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileAppend.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;

// Appends print outcomes as JSON lines and reads the latest ones back. Record builds its line,
// then under one process-wide lock checks the path, appends and, once the file has outgrown
// SizeLimit, has KeepNewerHalf rewrite it. Recent streams the file without that lock and parses
// only the lines left in its window.
std::mutex& RecordingLock()
{
    static std::mutex lock;
    return lock;
}

std::string_view LanguageName(Orvane::Print::PrinterLanguage language)
{
    return language == Orvane::Print::PrinterLanguage::Zpl ? "Zpl" : "Tspl";
}

std::string Line(const ZiverPrintJob& job, const ZiverPrinterBinding& binding, const ZiverPrintOutcome& outcome,
    std::chrono::system_clock::time_point time)
{
    Json entry = Json::object();
    entry["time"] = Orvane::Core::DateTimeText::Utc(time);
    entry["job"] = job.JobId;
    entry["printer"] = binding.Queue;
    entry["profile"] = job.Profile.Id();
    entry["revision"] = job.Profile.Revision();
    entry["language"] = LanguageName(job.Profile.Language());
    entry["copies"] = job.Copies;
    entry["bytes"] = job.Bytes ? job.Bytes->size() : 0;
    entry["sha256"] = job.Sha256;
    entry["state"] = StateName(outcome.State);
    entry["detail"] = Orvane::Core::Utf16::Prefix(outcome.Detail.value_or(""), PrintJournal::DetailLimit);
    return Orvane::Core::CautiousJson::Compact(entry) + "\n";
}

// Keeps the lines from index n / 2 on, so with an odd count the newer half is the larger. The
// kept text is gathered only up to one byte past the limit: that is enough for the atomic writer
// to refuse it, and an oversized file is never held whole.
void KeepNewerHalf(const std::string& path)
{
    std::string line;
    std::size_t count = 0;
    // The cut depends on the total, so the file is read twice: 5 lines give 5 / 2 = 2 skipped and
    // 3 kept.
    for (JournalLineReader lines(path); lines.Next(line);) {
        ++count;
    }
    JournalLineReader lines(path);
    for (std::size_t skipped = 0; skipped < count / 2 && lines.Next(line); ++skipped) {
    }
    std::string kept;
    // The size is tested before a line is added, so text of exactly SizeLimit bytes still takes
    // one more line. That overshoot makes the atomic write fail instead of silently dropping the
    // newest lines.
    while (kept.size() <= static_cast<std::size_t>(PrintJournal::SizeLimit) && lines.Next(line)) {
        kept += line;
        kept += '\n';
    }
    Paths::Atomic(path, kept, PrintJournal::SizeLimit);
}

std::optional<Json> ParsedObject(std::string_view line)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    // The line reader drops a mark only at the start of the file; this also accepts one at the
    // start of a later line.
    if (line.starts_with(ByteOrderMark)) {
        line.remove_prefix(ByteOrderMark.size());
    }
    // All three refusals are raised as JsonParseError, so the one catch below turns them into a
    // skipped line just like broken syntax, while other exceptions still reach the caller.
    static const Orvane::Core::StrictJson::Failures failures {
        [] { return std::make_exception_ptr(JsonParseError("too large", 0)); },
        [](const std::string& name) { return std::make_exception_ptr(JsonParseError("repeated " + name, 0)); },
        [] { return std::make_exception_ptr(JsonParseError("not an object", 0)); },
    };
    try {
        return Orvane::Core::StrictJson::ParseObject(line, Orvane::Core::StrictJson::ByteLimit, failures);
    } catch (const JsonParseError&) {
        return std::nullopt;
    }
}

}

PrintJournal::PrintJournal(std::string path)
    : path_(std::move(path))
{
}

PrintJournal PrintJournal::OfProfile()
{
    return PrintJournal(Paths::At("runtime/profile/print-journal.jsonl"));
}

void PrintJournal::Record(const ZiverPrintJob& job, const ZiverPrinterBinding& binding,
    const ZiverPrintOutcome& outcome, std::optional<std::chrono::system_clock::time_point> time) const
{
    // The line is built before the lock is taken, which keeps formatting and hashing text out of
    // the serialised part.
    const std::string line = Line(job, binding, outcome, time.value_or(PrintClock::UtcNow()));
    std::lock_guard guard(RecordingLock());
    // Links are refused before any folder is created, so nothing is made through one.
    Paths::NoLinks(path_);
    Orvane::Platform::FolderCreation::CreateMissingChain(PathText::Parent(path_));
    if (Orvane::Platform::FileAppend::Append(path_, line) > SizeLimit) {
        KeepNewerHalf(path_);
    }
}

std::vector<Json> PrintJournal::Recent(int count) const
{
    // Clamping comes before the cast, since a negative count would become a huge size: -3 gives 1
    // and 9000 gives 5000.
    const std::size_t wanted = static_cast<std::size_t>(std::clamp(count, 1, RecentLimit));
    if (FileSystem::Inspect(path_) == FileSystem::EntryKind::Missing) {
        return {};
    }
    Paths::NoLinks(path_);
    std::deque<std::string> last;
    std::string line;
    for (JournalLineReader lines(path_); lines.Next(line);) {
        last.push_back(std::move(line));
        if (last.size() > wanted) {
            last.pop_front();
        }
    }
    std::vector<Json> entries;
    // Damaged lines have already taken their place in the window: with 10 wanted and 2 of the last
    // 10 unreadable, 8 entries come back, not older ones instead.
    for (const std::string& text : last) {
        if (std::optional<Json> entry = ParsedObject(text)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

}
