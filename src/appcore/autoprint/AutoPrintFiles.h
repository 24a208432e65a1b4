// The file-system side of unattended printing: the watched folder's scan, claims, finishing and
// log, the request files' renames, stable keys, and the exactly-once job records.
#pragma once

#include "appcore/autoprint/AutoPrintResult.h"
#include "core/json/JsonFwd.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// A table as the input key reads it: the header row, then the data rows, all cells as text.
struct AutoPrintTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
};

// Static, without state: every operation may run on any thread; coordination between threads and
// processes is through renames that never replace and the job lock.
class AutoPrintFiles {
public:
    AutoPrintFiles() = delete;

    // ".~ov-печать ": a claimed file's name starts with this, 8 hex digits and a blank.
    static const std::string& ClaimPrefix();
    // The dropped name starts at this character (counted in UTF-16 units) of a claim name.
    static constexpr std::size_t ClaimNameStart = 21;
    static const std::string& SentFolder();   // "Отправлено на печать"
    static const std::string& ErrorsFolder(); // "Ошибки"
    static const std::string& LogName();      // "Журнал автопечати.txt"
    // "этикетка", "этикетки" or "этикеток", as the count asks.
    static const std::string& LabelsWord(std::int64_t count);

    struct Entry {
        std::string Path;
        std::int64_t Size = 0;
        std::chrono::system_clock::time_point LastWrite;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    struct Look {
        bool Unavailable = false;
        std::vector<Entry> Files;
        friend bool operator==(const Look&, const Look&) = default;
    };

    // The data files directly in the folder, in the ordinal order of their paths.
    static Look LookAt(const std::optional<std::string>& folder);
    // The claim path, or none when the rename lost (the file is gone or the name is taken). A
    // refused rename throws IoError; either way no record is left of a claim not taken.
    static std::optional<std::string> ClaimForRecovery(const std::string& path);
    // The claimed files of the folder that still exist, from their claim records.
    static std::set<std::string> OwnedClaims(const std::string& folder);
    static void ForgetClaim(const std::string& claimPath);
    // The file name without the claim prefix.
    static std::string OriginalName(const std::string& path);
    // A JSON file's own "jobId" (1 to 256 characters), otherwise the path itself.
    static std::string OrderId(const std::string& path);
    // The file stays claimed for another attempt: nothing of it was printed, and the printer failed
    // or marking codes were short.
    static bool Retry(const AutoPrintResult& result);
    // Moves the claimed file into its result folder, writes the error note and the log line. None
    // on success, otherwise the failure's message with the file left claimed.
    static std::optional<std::string> Finish(const std::string& folder, const std::string& claimPath,
        const AutoPrintResult& result, std::chrono::local_seconds time);

    // The taken path, or none when another side was faster.
    static std::optional<std::string> TakeRequest(const std::string& path);
    // Whether the request was withdrawn (and deleted); false when it was taken first.
    static bool WithdrawRequest(const std::string& path);

    // The upper-case hexadecimal SHA-256 of the text's UTF-8 bytes.
    static std::string Key(std::string_view text);
    // The fingerprint of a print's input: document, printer, copies, header and rows.
    static std::string InputKey(
        const Orvane::Core::Json& document, const AutoPrintTable& table, std::int32_t copies, std::string_view printer);

    // Called by the print operation just before it hands the labels up to the n-th after the
    // start to the printer, and once the printer accepted them.
    using Progress = std::function<void(std::int32_t n)>;
    using PrintOperation = std::function<AutoPrintResult(std::int32_t start, const Progress& attempt,
        const Progress& confirm)>;
    // Whether the printer's queue took the batch of labels first..last (1-based, counted from the
    // job's first label) that was handed over when the job stopped; none when it cannot tell.
    using BatchTaken = std::function<std::optional<bool>(std::int32_t first, std::int32_t last)>;
    // Binds the print to the job id: a finished job answers with its stored result, an interrupted
    // one resumes after the last label known to have reached the printer, another input under the
    // same id is refused. A batch whose fate the record leaves open is settled through `taken`
    // first, so that it is neither repeated nor skipped. Blocks the calling thread for the whole
    // print. A job lock held elsewhere fails at once with IoError.
    static AutoPrintResult RunBoundJob(const std::string& jobId, const std::string& input,
        const std::optional<std::string>& requestedInput, std::int32_t total,
        const std::optional<AutoPrintResult>& earlyFailure, const PrintOperation& print,
        const BatchTaken& taken = {});
    // The job record's path: Key of the job id and ".json" in the job folder.
    static std::string JobRecordPath(const std::string& jobId);
};

}
