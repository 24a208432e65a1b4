// The serving side of the print verb.
#include "appcore/autoprint/AutomationRequests.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/host/faults/FailureKinds.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderEntries.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace Tamsel::AutomationRequests {
namespace {

using Orvane::Core::Json;

// The length is compared first because the subtraction is unsigned: for a shorter text it would
// wrap to a huge offset and substr would throw.
bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The ending of a request that has been taken, as in "a1.request.json.taken".
const std::string& TakenEnd()
{
    static const std::string end = std::string(AutomationFolder::RequestSuffix) + AutomationFolder::TakenSuffix;
    return end;
}

// A folder that cannot be listed ends the pass; its requests are served on a later one.
std::vector<std::string> Listed(const std::string& folder)
{
    std::vector<std::string> names;
    try {
        names = Orvane::Platform::FolderEntries::Names(folder);
    } catch (const Orvane::Platform::IoError&) {
        return {};
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        // Taken requests are listed beside waiting ones: a taken file still here was never
        // completed, so this pass picks it up again. Names with other endings, such as results,
        // are left out.
        if (EndsWith(name, AutomationFolder::RequestSuffix) || EndsWith(name, TakenEnd())) {
            paths.push_back(Orvane::Platform::PathText::Join(folder, name));
        }
    }
    // Requests are served in path order, which does not depend on the listing or on when they
    // arrived.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Marks a fault in the request's own content, which Answer turns into a result for the verb
// instead of letting it end the pass.
class UnreadableRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A member's value; none when it is missing or null, which both mean its default.
const Json* Given(const Json& request, const char* key)
{
    const auto found = request.find(key);
    return found == request.end() || found->is_null() ? nullptr : &*found;
}

// An empty string counts as given, so an empty "jobId" is kept and not replaced by the one from
// the file name.
std::optional<std::string> TextOf(const Json& request, const char* key)
{
    const Json* value = Given(request, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw UnreadableRequest(std::string("«") + key + "» должно быть строкой");
    }
    return value->get<std::string>();
}

// A 32-bit integer; a number beyond 64 bits signed reads as unsigned and is no such integer either.
std::int32_t CopiesOf(const Json& request)
{
    const Json* value = Given(request, "copies");
    if (!value) {
        return 1;
    }
    // The unsigned case is tested apart so that a huge value cannot turn negative when read as
    // signed. 3,000,000,000 is refused; zero and negative counts fit and go on to the print
    // callback unchanged.
    const bool fits = value->is_number_unsigned()
        ? value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
        : value->is_number_integer() && value->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min()
            && value->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!fits) {
        throw UnreadableRequest("«copies» должно быть целым числом");
    }
    return static_cast<std::int32_t>(value->get<std::int64_t>());
}

struct Request {
    std::string label;
    std::string data;
    std::string printer;
    std::int32_t copies = 1;
    std::string jobId;
};

// Missing label, data or printer texts become empty strings, not failures, so judging them is left
// to the print callback.
Request Read(const std::string& takenPath)
{
    const auto tooLarge = [] { return std::make_exception_ptr(UnreadableRequest("слишком большой запрос")); };
    const auto bytes = Paths::ReadBounded(takenPath, AutomationFolder::FileLimit, tooLarge, tooLarge, {}, false);
    const Orvane::Core::StrictJson::Failures failures {tooLarge,
        [](const std::string& name) { return std::make_exception_ptr(UnreadableRequest("повторяется «" + name + "»")); },
        [] { return std::make_exception_ptr(UnreadableRequest("пустой запрос")); }};
    const Json request = Orvane::Core::StrictJson::ParseObject(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), AutomationFolder::FileLimit,
        failures);
    Request read;
    read.label = TextOf(request, "ziver").value_or("");
    read.data = TextOf(request, "data").value_or("");
    read.printer = TextOf(request, "printer").value_or("");
    read.copies = CopiesOf(request);
    const std::string name = Orvane::Platform::PathText::FileName(takenPath);
    // Without an id of its own the job takes the file name up to its first dot:
    // "a1.request.json.taken" gives "a1". The name does not change between passes, so neither does
    // the id.
    read.jobId = TextOf(request, "jobId").value_or(name.substr(0, name.find('.')));
    return read;
}

// Gives every request that cannot be read an answer with AutoBadRequest, so that the waiting verb
// learns of it and the file does not come back on each pass.
AutoPrintResult Answer(const std::string& takenPath, const PrintFile& print)
{
    Request request;
    try {
        request = Read(takenPath);
    } catch (const std::exception& failure) {
        // True for a failure that is not about reading the request: neither bad content, broken
        // JSON, invalid data nor a file failure. Such a failure is passed on.
        const bool readable = dynamic_cast<const UnreadableRequest*>(&failure) == nullptr
            && dynamic_cast<const JsonParseError*>(&failure) == nullptr
            && dynamic_cast<const InvalidDataError*>(&failure) == nullptr && !FailureKinds::IsFile(failure);
        if (readable) {
            throw;
        }
        return AutoPrintResult::Of(AutoBadRequest, std::string("Запрос не прочитан: ") + failure.what());
    }
    // Called outside the try block, so a failure thrown by the print is not reported as an unread
    // request. It leaves Serve with the taken file in place, and a later pass tries that request
    // again.
    return print(request.label, request.data, request.printer, request.copies, request.jobId);
}

void Complete(const std::string& takenPath, const AutoPrintResult& result)
{
    const std::string text = ResultText(result);
    // The taken ending is cut off whole before the result's is added: "a1.request.json.taken"
    // becomes "a1.result.json", the name the verb builds from its request id.
    const std::string resultPath = takenPath.substr(0, takenPath.size() - TakenEnd().size()) + AutomationFolder::ResultSuffix;
    // The result is written before the request is removed. In the other order, a stop between the
    // two would leave the verb with neither; in this one the request is answered again, so the
    // print callback can see the same job id twice.
    Paths::Atomic(resultPath, text, AutomationFolder::FileLimit);
    Orvane::Platform::FileSystem::Remove(takenPath);
}

}

// The message is left out when there is none, which the verb reads as an empty text. The job
// record's other fields, such as Through and Uncertain, are not passed to the verb.
std::string ResultText(const AutoPrintResult& result)
{
    Json object = Json::object();
    object["code"] = result.Code;
    if (result.Message) {
        object["message"] = *result.Message;
    }
    object["labels"] = result.Labels;
    return Orvane::Core::CompactText(object);
}

// Serves one pass: each listed request is taken unless it already was, answered, and completed
// before the next one starts.
void Serve(const PrintFile& print)
{
    const std::string folder = AutomationFolder::Requests();
    if (!Orvane::Platform::FileSystem::FolderExists(folder)) {
        return;
    }
    for (const std::string& path : Listed(folder)) {
        std::string taken = path;
        if (!EndsWith(path, TakenEnd())) {
            const std::optional<std::string> took = AutoPrintFiles::TakeRequest(path);
            // Without a taken path this pass does not hold the request, so it neither prints nor
            // answers it.
            if (!took) {
                continue;
            }
            taken = *took;
        }
        const AutoPrintResult result = Answer(taken, print);
        try {
            Complete(taken, result);
        } catch (const std::exception& failure) {
            // The taken request stays and is answered again on a later pass.
            if (!FailureKinds::IsFile(failure)) {
                throw;
            }
        }
    }
}

}
