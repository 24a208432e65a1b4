// Reading and checking the counter file; every fault of its format makes it a damaged file.
#include "appcore/output/FieldCounterFile.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <set>
#include <vector>

namespace Tamsel::FieldCounterFile {
namespace {

using Orvane::Core::Json;
namespace PathText = Orvane::Platform::PathText;

// Thrown inside the check and turned into the damaged-file failure with the path.
struct Damaged {};

// The format rules are stated through this one check, so the first broken rule ends the whole
// check. The thrown value carries no path; ReadRoot adds it, and ValidOutput turns the throw into
// false.
void Require(bool condition)
{
    if (!condition) {
        throw Damaged{};
    }
}

bool HexDigits(std::string_view text)
{
    // The cast is needed because isxdigit is undefined for negative values, which bytes above 127
    // become where char is signed. An empty text passes, so callers check the length themselves.
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The result refers into the object and lives no longer than it. A missing key is a format fault
// here, whereas the const operator[] must not be given one.
const Json& Member(const Json& object, std::string_view key)
{
    const auto found = object.find(key);
    Require(found != object.end());
    return *found;
}

// A JSON integer (never a fraction or an exponent form) from 0 to the largest number.
std::int64_t Number(const Json& value)
{
    // Unsigned values are compared before the conversion to a signed type: 18446744073709551615
    // read straight as a signed number would turn into -1. 1999999999998 passes and 1999999999999
    // is refused.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        Require(number <= static_cast<std::uint64_t>(LargestNumber));
        return static_cast<std::int64_t>(number);
    }
    // Integers with a minus sign come this way and fail the range, as -5 does; 1.0 and 1e3 are
    // floating-point values to the parser and fail the type check.
    Require(value.is_number_integer());
    const auto number = value.get<std::int64_t>();
    Require(number >= 0 && number <= LargestNumber);
    return number;
}

const std::string& Text(const Json& value)
{
    Require(value.is_string());
    return value.get_ref<const std::string&>();
}

// A reservation's export id; its "previous" must be present and null or a number.
std::string Reservation(const Json& reservation)
{
    Require(reservation.is_object());
    // A null says that the counter had no stored number before this reservation. The key must
    // still be there, so that a lost member isn't read as that case.
    const Json& previous = Member(reservation, "previous");
    if (!previous.is_null()) {
        Number(previous);
    }
    const std::string& job = Text(Member(reservation, "export"));
    Require(ValidExportId(job));
    return job;
}

// The counter's next number from any of its three forms: a bare number; "next" with a non-empty
// "pending" list; or "next", "previous" and "export", one reservation written inline.
std::int64_t Counter(const Json& counter)
{
    if (!counter.is_object()) {
        return Number(counter);
    }
    std::vector<std::string> jobs;
    const auto pending = counter.find("pending");
    // Both conditions pick the list form: with a third member beside "next" and "pending" the
    // counter falls to the other branch, where "next", "previous" and "export" must fill all three
    // places, and so it fails.
    if (pending != counter.end() && pending->is_array() && counter.size() == 2) {
        for (const Json& reservation : *pending) {
            jobs.push_back(Reservation(reservation));
        }
    } else {
        Require(counter.size() == 3);
        jobs.push_back(Reservation(counter));
    }
    const std::int64_t next = Number(Member(counter, "next"));
    // An empty list is refused: a counter without reservations has to be a bare number.
    Require(!jobs.empty());
    // Sorting brings equal ids side by side, so that comparing neighbours finds any repeat: A, B,
    // A becomes A, A, B. One export may hold one range per counter, because settling stops at the
    // first match.
    std::sort(jobs.begin(), jobs.end());
    Require(std::adjacent_find(jobs.begin(), jobs.end()) == jobs.end());
    return next;
}

// A recorded output: its published file, the atomic writer's temporary file beside it, the digest
// of its bytes and whether it is being returned.
void Output(const Json& output)
{
    Require(output.is_object());
    const std::string& file = Text(Member(output, "file"));
    const std::string& stage = Text(Member(output, "stage"));
    Require(PathText::IsAbsolute(file) && PathText::IsAbsolute(stage));
    // The stage becomes the published file by a rename, and recovery looks at the stage's folder
    // alone to decide whether the place can be reached.
    Require(PathText::Parent(file) == PathText::Parent(stage));
    Require(Paths::StagingName(PathText::FileName(stage)));
    const std::string& digest = Text(Member(output, "digest"));
    // A SHA-256 digest is 32 bytes, hence 64 digits. Either letter case is accepted, and recovery
    // raises both sides to upper case before comparing them.
    Require(digest.size() == 64 && HexDigits(digest));
    Require(Member(output, "returning").is_boolean());
}

void Check(const Json& root)
{
    const bool withOutputs = root.contains("outputs");
    // Together with the lookups below, the exact count refuses unknown members: "version",
    // "counters" and one stray name make three members without "outputs", where two are expected.
    Require(root.size() == (withOutputs ? 3u : 2u));
    const Json& version = Member(root, "version");
    Require(version.is_number_integer() && version.get<std::int64_t>() == 1);
    const Json& counters = Member(root, "counters");
    Require(counters.is_object());
    for (const auto& [id, counter] : counters.items()) {
        Require(Orvane::Core::GuidText::IsValid(id));
        // Called for its checks; the number it returns is not needed here.
        Counter(counter);
    }
    if (withOutputs) {
        const Json& outputs = root["outputs"];
        Require(outputs.is_object());
        for (const auto& [job, output] : outputs.items()) {
            Require(ValidExportId(job));
            Output(output);
        }
    }
}

// Copies just the two known members. The check doesn't count a listed reservation's members, so
// any extra one is dropped at the next write.
Json WrittenReservation(const Json& reservation)
{
    return Json {{"export", reservation.at("export")}, {"previous", reservation.at("previous")}};
}

// A checked counter in the form written: the one-reservation form of three members becomes "next"
// with a "pending" list of one.
Json WrittenCounter(const Json& counter)
{
    if (!counter.is_object()) {
        return counter;
    }
    Json pending = Json::array();
    if (const auto listed = counter.find("pending"); listed != counter.end()) {
        for (const Json& reservation : *listed) {
            pending.push_back(WrittenReservation(reservation));
        }
    } else {
        // For example, {"next":15,"previous":12,"export":E} becomes
        // {"next":15,"pending":[{"export":E,"previous":12}]}.
        pending.push_back(WrittenReservation(counter));
    }
    return Json {{"next", counter.at("next")}, {"pending", std::move(pending)}};
}

// Returns the error instead of throwing it, because ReadRoot needs it both to throw and to wrap in
// an exception pointer.
InvalidDataError DamagedFile(const std::string& path)
{
    return InvalidDataError("Файл памяти счётчиков повреждён: " + path);
}

}

bool ValidOutput(const Json& output)
{
    // Runs the reader's own check, so what is accepted here and what is accepted on reading can't
    // drift apart.
    try {
        Output(output);
        return true;
    } catch (const Damaged&) {
        return false;
    }
}

bool ValidExportId(std::string_view text)
{
    for (const std::string_view prefix : {std::string_view("print-"), std::string_view("market-")}) {
        if (text.starts_with(prefix)) {
            const std::string_view digits = text.substr(prefix.size());
            // The first matching prefix decides, so a valid id is 38 characters long with "print-"
            // and 39 with "market-".
            return digits.size() == 32 && HexDigits(digits);
        }
    }
    return false;
}

Json ReadRoot(const std::string& path)
{
    const auto damaged = [&path] { return std::make_exception_ptr(DamagedFile(path)); };
    const auto tooLarge = [&path] {
        return std::make_exception_ptr(InvalidDataError("Файл сохранённых номеров больше 1 МиБ: " + path
            + ". Сохраните файл и обратитесь в поддержку, чтобы восстановить нумерацию."));
    };
    const auto bytes = Paths::ReadBounded(path, ByteLimit, tooLarge, damaged, damaged, true);
    if (!bytes) {
        // A missing file gives the smallest root that passes the check, so callers can change and
        // write it without a case of their own for the first use.
        return Json {{"version", 1}, {"counters", Json::object()}};
    }
    // The view points into `bytes`, which has to stay alive until parsing ends.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    try {
        const Orvane::Core::StrictJson::Failures failures{
            .tooLarge = tooLarge,
            .repeatedName = [&damaged](const std::string&) { return damaged(); },
            .notAnObject = damaged,
        };
        Json root = Orvane::Core::StrictJson::ParseObject(text, ByteLimit, failures);
        // Inside the same try as the parsing, so that a broken rule, a syntax fault and a type
        // fault from the JSON library all end as the one damaged-file error.
        Check(root);
        return root;
    } catch (const Damaged&) {
        throw DamagedFile(path);
    } catch (const JsonParseError&) {
        throw DamagedFile(path);
    } catch (const Json::exception&) {
        throw DamagedFile(path);
    }
}

NextNumbers NextOf(const Json& root)
{
    NextNumbers numbers;
    for (const auto& [id, counter] : root.at("counters").items()) {
        // Does not check the format: the root must have passed ReadRoot or have been changed by
        // its rules.
        numbers.emplace(id, counter.is_object() ? counter.at("next").get<std::int64_t>() : counter.get<std::int64_t>());
    }
    return numbers;
}

NextNumbers Read(const std::string& path)
{
    return NextOf(ReadRoot(path));
}

void Write(const std::string& path, const Json& root)
{
    const Json& counters = root.at("counters");
    // Tested before any text is built or any folder made, so a refusal leaves the stored file as
    // it was.
    if (counters.size() > CounterLimit) {
        throw InvalidDataError("В файле сохранено " + std::to_string(counters.size())
            + " счётчиков при пределе 10 000. Обратитесь в поддержку, чтобы сохранить нумерацию.");
    }
    // Written as text counter by counter: a file of 10,000 counters is rewritten on every move.
    std::vector<std::pair<const std::string*, const Json*>> sorted;
    sorted.reserve(counters.size());
    // Pointers are sorted instead of copies of the counters; they refer into `root`, which must
    // not change until the text is complete.
    for (const auto& [id, counter] : counters.get_ref<const Json::object_t&>()) {
        sorted.emplace_back(&id, &counter);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::string text = R"({"version":1,"counters":{)";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // The last argument of dump escapes non-ASCII characters, which keeps the text ASCII, and
        // -1 keeps it on one line.
        text += (i ? "," : "") + Json(*sorted[i].first).dump(-1, ' ', true) + ":";
        const Json& counter = *sorted[i].second;
        text += counter.is_object() ? WrittenCounter(counter).dump(-1, ' ', true) : counter.dump();
    }
    text += "}";
    // An empty "outputs" is left out; the check accepts a root of two members without it.
    if (const auto outputs = root.find("outputs"); outputs != root.end() && !outputs->empty()) {
        Json kept = Json::object();
        for (const auto& [job, output] : outputs->items()) {
            // Each output is rebuilt from its four known members, so anything else stored beside
            // them is not carried over.
            kept[job] = Json {{"file", output.at("file")}, {"stage", output.at("stage")}, {"digest", output.at("digest")},
                {"returning", output.at("returning")}};
        }
        text += R"(,"outputs":)" + kept.dump(-1, ' ', true);
    }
    text += "}";
    // On the first write the folder may not exist yet, and the temporary file is created beside
    // the target.
    Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path));
    // The byte limit goes along to the writer, since the counter limit alone doesn't bound the
    // text: reservations and outputs add to it. The value fits the 32-bit type.
    Paths::Atomic(path, text, static_cast<std::int32_t>(ByteLimit));
}

}
