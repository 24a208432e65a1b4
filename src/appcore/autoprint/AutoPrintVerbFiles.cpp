// The print verb's request and result files.
#include "appcore/autoprint/AutoPrintVerbFiles.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "appcore/autoprint/AutoPrintResult.h"
#include "appcore/host/faults/FailureKinds.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FolderEntries.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"

#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace Tamsel::AutoPrintVerbFiles {

namespace {

using Orvane::Core::Json;
using Orvane::Core::StrictJson;

// Valid JSON that is no object: a result without a code, not a failure.
struct RootNotObject {};

// None stands for a root that is no object. An overlong text, a repeated name or broken JSON
// passes to the caller as an exception, and ReadResult relies on that difference to decide whether
// the file is deleted.
std::optional<Json> Parse(const std::string& text)
{
    static const StrictJson::Failures failures {
        [] {
            return std::make_exception_ptr(JsonParseError(
                "The result is longer than " + std::to_string(StrictJson::ByteLimit) + " bytes.", StrictJson::ByteLimit));
        },
        [](const std::string& name) {
            return std::make_exception_ptr(JsonParseError("The property name '" + name + "' is repeated.", 0));
        },
        [] { return std::make_exception_ptr(RootNotObject {}); },
    };
    try {
        return StrictJson::ParseObject(text, StrictJson::ByteLimit, failures);
    } catch (const RootNotObject&) {
        return std::nullopt;
    }
}

// Unsigned values are compared as unsigned first: read as signed, 18446744073709551615 would turn
// into -1 and pass. The signed branch then has to check both ends of the range.
bool IsInt32(const Json& value)
{
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
    }
    return false;
}

// Only an absent member gets its default. One that is present as null fails like any other wrong
// type.
Answer Read(const Json& root)
{
    Answer answer {AutoBadData, {}};
    if (const auto code = root.find("code"); code != root.end()) {
        if (!IsInt32(*code)) {
            throw InvalidOperationError("поле «code» результата не целое число");
        }
        answer.Code = code->get<std::int32_t>();
    }
    if (const auto message = root.find("message"); message != root.end()) {
        if (!message->is_string()) {
            throw InvalidOperationError("поле «message» результата не текст");
        }
        answer.Text = message->get<std::string>();
    }
    return answer;
}

}

std::string RequestPath(const std::string& requestId)
{
    return AutomationFolder::Requests() + "/" + requestId + AutomationFolder::RequestSuffix;
}

std::string ResultPath(const std::string& requestId)
{
    return AutomationFolder::Requests() + "/" + requestId + AutomationFolder::ResultSuffix;
}

std::string RequestText(const AutoPrintOrder& order, const std::string& requestId,
    std::chrono::system_clock::time_point at)
{
    Json request = Json::object();
    request["ziver"] = order.Ziver;
    request["data"] = order.Data;
    request["printer"] = order.Printer;
    request["copies"] = order.Copies;
    // Falling back to the request id gives an order without a job id one that is fixed in the
    // file, so serving the same file again uses the same id.
    request["jobId"] = order.JobId.value_or(requestId);
    request["at"] = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return Orvane::Core::CompactText(request);
}

void WriteRequest(const std::string& path, const std::string& text)
{
    // The folder may not exist before the first request, and the replacement below writes into it.
    Orvane::Platform::FolderCreation::CreateMissingChain(AutomationFolder::Requests());
    Paths::Atomic(path, text, AutomationFolder::FileLimit);
}

void TidyResults(std::chrono::system_clock::time_point now)
{
    namespace FileSystem = Orvane::Platform::FileSystem;
    // Only results strictly older than a day go: with `now` at Tuesday 12:00, one written on
    // Monday at 11:59 is deleted and one written at 12:00 exactly stays.
    const auto cutoff = now - std::chrono::days(1);
    // File failures end the tidy of one entry, or of all when the folder cannot be read: a result
    // left for the next verb is no reason to refuse this one.
    const auto skippingFileFailures = [](const auto& work) {
        try {
            work();
        } catch (const std::exception& failure) {
            // Only file failures are swallowed; anything else is a fault of the program and ends
            // the tidy.
            if (!FailureKinds::IsFile(failure)) {
                throw;
            }
        }
    };
    skippingFileFailures([&] {
        const std::string folder = AutomationFolder::Requests();
        if (!FileSystem::FolderExists(folder)) {
            return;
        }
        for (const std::string& name : Orvane::Platform::FolderEntries::Names(folder)) {
            // Requests, waiting or taken, share this folder and must not be deleted here.
            if (!name.ends_with(AutomationFolder::ResultSuffix)) {
                continue;
            }
            const std::string result = Orvane::Platform::PathText::Join(folder, name);
            // The inner guard keeps one failing entry from ending the loop; the outer one covers
            // the folder check and the listing.
            skippingFileFailures([&] {
                const auto file = Orvane::Platform::FolderEntries::File(result);
                // An entry for which no file details come back is left alone.
                if (file && file->LastWrite < cutoff) {
                    FileSystem::Remove(result);
                }
            });
        }
    });
}

Answer ReadResult(const std::string& path)
{
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(path);
    // One byte beyond the limit is asked for, so an overlong result reaches the parser as too long
    // instead of being cut to the limit and judged as if whole.
    const std::string text = file.ReadAtMost(StrictJson::ByteLimit + 1);
    // Closed before the delete below, since an open handle can block deletion on some systems.
    file.Close();
    const std::optional<Json> root = Parse(text);
    // Comes after the parse, so that a text that is not JSON stays on disk, but before the members
    // are checked, so that a result with a wrong code or message is not met again.
    Orvane::Platform::FileSystem::Remove(path);
    return root ? Read(*root) : Answer {AutoBadData, {}};
}

}
