// The job records inside the store: print jobs with their labels, and export reservations.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreReading.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/codes/store/StoreText.h"
#include "appcore/hostjson/HostJson.h"
#include "appcore/hostjson/HostRecords.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace Tamsel {

namespace {

using Orvane::Core::Json;

// Turns print jobs and export reservations into JSON text and back. Reading goes from job to label
// and raises StoreDamage on a bad member. ParseReprint drops such a job and counts it, while
// ReadExports refuses the whole history if even one job was lost. Writing appends to a string by
// hand, and both writers share WriteJobMembers, which leaves the object open for its caller to
// finish. A member added to a job or label must be handled on both the reading and the writing
// side.
[[noreturn]] void UnreadableJob()
{
    throw StoreDamage {};
}

// Returns a reference into object, which has to outlive it. A member that is present but null
// counts as found, so its type is left for the caller to check.
const Json& RequiredMember(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    if (found == object.end()) {
        UnreadableJob();
    }
    return *found;
}

std::int32_t JobInteger(const Json& value)
{
    // The type is tested first because get would throw on a string. Out of range values are
    // refused rather than cut: 2147483647 passes, 2147483648 does not.
    if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min()
        || value.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        UnreadableJob();
    }
    return static_cast<std::int32_t>(value.get<std::int64_t>());
}

// Absent and null both mean no value, while an empty string is kept as a value. Another type makes
// the job unreadable.
std::optional<std::string> OptionalJobText(const Json& object, std::string_view name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        UnreadableJob();
    }
    return found->get<std::string>();
}

ReprintZiver::Moment JobMoment(const Json& object)
{
    return StoreText::FromOffset(StoreReading::Moment(StoreReading::Required(object, "at")));
}

ReprintZiver LabelOf(const Json& node)
{
    if (!node.is_object()) {
        UnreadableJob();
    }
    ReprintZiver label;
    label.Position = JobInteger(RequiredMember(node, "pos"));
    label.Doc = StoreReading::Required(node, "doc");
    // Missing numbers, or numbers that are not an object, leave the map empty, but one wrong value
    // inside the object costs the whole job.
    if (const auto numbers = node.find("numbers"); numbers != node.end() && numbers->is_object()) {
        for (const auto& [name, value] : numbers->items()) {
            if (!value.is_number_integer()) {
                UnreadableJob();
            }
            label.Numbers.emplace(name, value.get<std::int64_t>());
        }
    }
    if (const auto codes = node.find("codes"); codes != node.end() && codes->is_object()) {
        for (const auto& [name, value] : codes->items()) {
            // A value that is not a string makes get throw the JSON library's own exception, which
            // ParseReprint counts like StoreDamage.
            label.Codes.emplace(name, value.get<std::string>());
        }
    }
    label.At = JobMoment(node);
    if (const auto sheet = node.find("sheet"); sheet != node.end()) {
        label.Sheet = HostJson::FromNode<Orvane::Print::PrintSheetOptions>(*sheet);
    }
    // The writer puts cell only beside a sheet, so a label saved without a sheet comes back with
    // the default Cell.
    if (const auto cell = node.find("cell"); cell != node.end()) {
        label.Cell = JobInteger(*cell);
    }
    label.Placement = OptionalJobText(node, "placement");
    label.Shipment = OptionalJobText(node, "shipment");
    return label;
}

ReprintJob JobOf(const Json& node)
{
    ReprintJob job;
    // One unreadable label discards its whole job. An empty array is accepted here; for exports it
    // is refused later by ReadExports.
    const Json& labels = RequiredMember(node, "labels");
    if (!labels.is_array()) {
        UnreadableJob();
    }
    for (const auto& label : labels) {
        job.Labels.push_back(LabelOf(label));
    }
    job.Id = StoreReading::Required(node, "id");
    job.Title = StoreReading::Required(node, "title");
    job.At = JobMoment(node);
    job.Printer = StoreReading::Required(node, "printer");
    job.Total = JobInteger(RequiredMember(node, "total"));
    job.Owner = OptionalJobText(node, "owner");
    // No value means that no attempt was recorded, which is not the same as a recorded count of 0.
    if (const auto attempted = node.find("attempted"); attempted != node.end() && !attempted->is_null()) {
        job.Attempted = JobInteger(*attempted);
    }
    return job;
}

void WriteReprintLabel(std::string& out, const ReprintZiver& label)
{
    out.push_back('{');
    // The flag marks the first member of an object, the one with no comma before it.
    StoreText::Name(out, "pos", true);
    StoreText::Integer(out, label.Position);
    StoreText::Name(out, "doc");
    StoreText::Text(out, label.Doc);
    StoreText::Name(out, "at");
    StoreText::Moment(out, StoreText::ToOffset(label.At));
    StoreText::Name(out, "numbers");
    out.push_back('{');
    // exchange hands back true once and false from then on, so for two numbers the flags are true,
    // false.
    for (bool first = true; const auto& [name, value] : label.Numbers) {
        StoreText::Name(out, name, std::exchange(first, false));
        StoreText::Integer(out, value);
    }
    out.push_back('}');
    StoreText::Name(out, "codes");
    out.push_back('{');
    for (bool first = true; const auto& [name, value] : label.Codes) {
        StoreText::Name(out, name, std::exchange(first, false));
        StoreText::Text(out, value);
    }
    out.push_back('}');
    if (label.Sheet) {
        StoreText::Name(out, "sheet");
        // This is finished JSON, so it is appended as it stands instead of going through
        // StoreText::Text, which is for string values.
        out += HostJson::Text(*label.Sheet);
        StoreText::Name(out, "cell");
        StoreText::Integer(out, label.Cell);
    }
    if (label.Placement) {
        StoreText::Name(out, "placement");
        StoreText::Text(out, *label.Placement);
    }
    if (label.Shipment) {
        StoreText::Name(out, "shipment");
        StoreText::Text(out, *label.Shipment);
    }
    out.push_back('}');
}

// The job's members without the closing brace, for exports to add theirs.
void WriteJobMembers(std::string& out, const ReprintJob& job)
{
    out.push_back('{');
    StoreText::Name(out, "id", true);
    StoreText::Text(out, job.Id);
    StoreText::Name(out, "title");
    StoreText::Text(out, job.Title);
    StoreText::Name(out, "at");
    StoreText::Moment(out, StoreText::ToOffset(job.At));
    StoreText::Name(out, "printer");
    StoreText::Text(out, job.Printer);
    StoreText::Name(out, "total");
    StoreText::Integer(out, job.Total);
    StoreText::Name(out, "labels");
    out.push_back('[');
    for (bool first = true; const auto& label : job.Labels) {
        if (!std::exchange(first, false)) {
            out.push_back(',');
        }
        WriteReprintLabel(out, label);
    }
    out.push_back(']');
    // Owner and attempted are written as null when unset, whereas a label's optional members are
    // left out. The reader takes both forms as no value.
    StoreText::Name(out, "owner");
    if (job.Owner) {
        StoreText::Text(out, *job.Owner);
    } else {
        out += "null";
    }
    StoreText::Name(out, "attempted");
    if (job.Attempted) {
        StoreText::Integer(out, *job.Attempted);
    } else {
        out += "null";
    }
}

bool FullyQualifiedPath(std::string_view path)
{
    // Tests only the leading slash; the path is neither normalised nor looked up on disk.
    return path.starts_with('/');
}

bool HexDigestText(std::string_view digest)
{
    // A SHA-256 digest has 256 bits at 4 bits per hex digit, hence 64 characters. Both letter
    // cases are accepted.
    return digest.size() == 64 && std::all_of(digest.begin(), digest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

}

std::vector<ReprintJob> HonestCodeStore::ParseReprint(const Json& value, std::size_t* dropped)
{
    std::vector<ReprintJob> jobs;
    // Returns before dropped is written, so a caller that reads the count has to initialise it.
    if (!value.is_array()) {
        return jobs;
    }
    std::size_t unreadable = 0;
    for (const auto& element : value) {
        // Passed over without being counted in dropped. ReadExports still notices, because it
        // compares the sizes.
        if (!element.is_object()) {
            continue;
        }
        // A missing required string is not absorbed: it passes through and stops the read.
        try {
            // The job is appended only after JobOf has returned, so a failure halfway leaves no
            // partial job in the list.
            jobs.push_back(JobOf(element));
        } catch (const StoreDamage&) {
            ++unreadable;
        } catch (const nlohmann::json::exception&) {
            ++unreadable;
        } catch (const HostJsonError&) {
            ++unreadable;
        }
    }
    if (dropped != nullptr) {
        *dropped = unreadable;
    }
    return jobs;
}

void HonestCodeStore::WriteReprint(std::string& out, const std::vector<ReprintJob>& jobs)
{
    out.push_back('[');
    for (bool first = true; const auto& job : jobs) {
        if (!std::exchange(first, false)) {
            out.push_back(',');
        }
        WriteJobMembers(out, job);
        // Closes the object that WriteJobMembers left open.
        out.push_back('}');
    }
    out.push_back(']');
}

void HonestCodeStore::ReadExports(const Json& exports, Data& content)
{
    if (!exports.is_array()) {
        throw InvalidDataError("Повреждена запись об экспорте марки");
    }
    const auto jobs = ParseReprint(exports);
    // Equal sizes prove that nothing was skipped, so jobs[i] belongs to exports[i] below. Three
    // elements with one unreadable give 2 against 3 and stop the read.
    if (jobs.size() != exports.size()) {
        throw InvalidDataError("Повреждена история экспортированной этикетки");
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Json& element = exports[i];
        ExportReservation reservation;
        reservation.File = StoreReading::Required(element, "file");
        reservation.Digest = StoreReading::Required(element, "sha256");
        reservation.Staging = OptionalJobText(element, "staging");
        if (reservation.Staging && !Paths::StagingName(*reservation.Staging)) {
            throw InvalidDataError("Неверное имя временного файла экспорта");
        }
        if (const auto returning = element.find("returning"); returning != element.end()) {
            // A value of the wrong type throws the JSON library's exception here, and nothing in
            // this method catches it. The same holds for retryFiles.
            reservation.Returning = returning->get<bool>();
        }
        if (const auto retry = element.find("retryFiles"); retry != element.end()) {
            for (const auto& path : retry->get_ref<const Json::array_t&>()) {
                reservation.RetryFiles.push_back(path.get<std::string>());
            }
        }
        reservation.History = jobs[i];
        // Refers into reservation, so it must not be used after the move at the end of the loop.
        const auto& labels = reservation.History.Labels;
        // A returning export must have a staging name and no retry files. Paths must be absolute,
        // at least one label must carry a code, and an Id may appear only once.
        const bool valid = (!reservation.Returning || (reservation.Staging && reservation.RetryFiles.empty()))
            && std::all_of(reservation.RetryFiles.begin(), reservation.RetryFiles.end(),
                [](const std::string& path) { return FullyQualifiedPath(path); })
            && FullyQualifiedPath(reservation.File) && HexDigestText(reservation.Digest) && !labels.empty()
            && std::any_of(labels.begin(), labels.end(), [](const ReprintZiver& label) { return !label.Codes.empty(); })
            && !content.Exports.contains(reservation.History.Id);
        if (!valid) {
            throw InvalidDataError("Повреждена запись об экспорте марки");
        }
        // The check above has ruled out a taken Id, so emplace does not silently discard a
        // reservation.
        content.Exports.emplace(reservation.History.Id, std::move(reservation));
    }
}

void HonestCodeStore::WriteExports(std::string& out, const Data& content)
{
    out.push_back('[');
    for (bool first = true; const auto& [id, reservation] : content.Exports) {
        if (!std::exchange(first, false)) {
            out.push_back(',');
        }
        WriteJobMembers(out, reservation.History);
        StoreText::Name(out, "file");
        StoreText::Text(out, reservation.File);
        StoreText::Name(out, "sha256");
        StoreText::Text(out, reservation.Digest);
        if (reservation.Staging) {
            StoreText::Name(out, "staging");
            StoreText::Text(out, *reservation.Staging);
        }
        // Written only when true; for an absent member ReadExports leaves the field at its
        // default.
        if (reservation.Returning) {
            StoreText::Name(out, "returning");
            out += "true";
        }
        if (!reservation.RetryFiles.empty()) {
            StoreText::Name(out, "retryFiles");
            out.push_back('[');
            for (bool firstPath = true; const auto& path : reservation.RetryFiles) {
                if (!std::exchange(firstPath, false)) {
                    out.push_back(',');
                }
                StoreText::Text(out, path);
            }
            out.push_back(']');
        }
        out.push_back('}');
    }
    out.push_back(']');
}

bool HonestCodeStore::ExportId(std::string_view text)
{
    constexpr std::size_t GuidDigits = 32;
    std::string_view guid;
    // The prefix lengths must match the offsets: "print-" has 6 characters and "market-" has 7, so
    // a full id is 38 or 39 characters long.
    if (text.starts_with("print-")) {
        guid = text.substr(6);
    } else if (text.starts_with("market-")) {
        guid = text.substr(7);
    } else {
        return false;
    }
    // Only the bare 32 digits pass; a GUID written with its four dashes has 36 characters and is
    // refused.
    return guid.size() == GuidDigits && std::all_of(guid.begin(), guid.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

}
