// The reprint history's texts and tests, on local dates.
#include "appcore/reprints/ReprintHistory.h"

#include "appcore/printing/PrintClock.h"
#include "core/document/DocumentFields.h"
#include "core/text/InvariantCase.h"
#include "localization/CountWords.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Turns reprint jobs and shared printed codes into history lines, and decides which labels pass a
// search and a period. WithShared merges the shared codes into the jobs, and Query::Of prepares
// the search text once. LabelTexts then keeps one Known per label, pointing into a pool of
// case-folded texts that labels with equal text share. Of fills this reading entry by entry on
// demand, or Adopt takes over one built by ReadAll. Readings are keyed by the address of the
// entry, so the entries must not move or be re-sorted while a reading of them is in use.
std::string HistoryTwoDigits(unsigned value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

// The offset is asked of PrintClock for that very instant, not taken from the moment itself. Dates
// and times therefore follow the local rules in force at that instant, whatever offset was
// recorded.
std::chrono::sys_seconds HistoryLocalSeconds(const ReprintZiver::Moment& at)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(at.Instant);
    return seconds + PrintClock::LocalOffset(seconds);
}

std::string HistoryTrimmed(std::string_view text)
{
    constexpr std::string_view spaces = " \t\r\n";
    const auto first = text.find_first_not_of(spaces);
    // Text of spaces alone must leave here, since substr throws when its start is npos. For "  ab
    // " the first kept index is 2 and the last is 3, which gives a length of 2.
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(spaces) - first + 1));
}

std::string HistoryDate(const ReprintZiver::Moment& at)
{
    const std::chrono::year_month_day day(std::chrono::floor<std::chrono::days>(HistoryLocalSeconds(at)));
    return HistoryTwoDigits(unsigned(day.day())) + "." + HistoryTwoDigits(unsigned(day.month())) + "." + std::to_string(int(day.year()));
}

std::string HistorySerials(const std::vector<const ReprintZiver*>& labels, const ReprintHistory::CodeReader& read)
{
    std::string joined;
    // A flag is needed because `joined` can still be empty after the first code: an unreadable
    // code adds an empty serial. An unreadable code followed by serial 7 gives ", 7", so each code
    // keeps its place in the line.
    bool first = true;
    for (const ReprintZiver* label : labels) {
        for (const auto& [id, code] : label->Codes) {
            const std::optional<ReprintHistory::ReadCode> parsed = read(code);
            joined += (first ? "" : ", ") + (parsed ? parsed->Serial : std::string());
            first = false;
        }
    }
    return joined;
}

// The product a code names: its GTIN's name, the GTIN while the name is missing or a placeholder.
std::string HistoryProductName(const ReprintHistory::ReadCode& code, const ReprintHistory::ProductName& names)
{
    const std::optional<std::string> name = names(code.Gtin);
    return name && !name->empty() && *name != "Название не указано" ? *name : code.Gtin;
}

// As above; the job's title for a text that is no code.
std::string HistoryProduct(const ReprintEntry& entry, std::string_view text, const ReprintHistory::CodeReader& read,
    const ReprintHistory::ProductName& names)
{
    const std::optional<ReprintHistory::ReadCode> code = read(text);
    return code ? HistoryProductName(*code, names) : entry.Title;
}

}

// Text, Folded, Code and Number are separate readings of one input, and several can be set
// together. Blank input leaves with Text empty, which the tests below take as "no search".
ReprintHistory::Query ReprintHistory::Query::Of(std::string_view text, const CodeReader& read)
{
    Query query;
    query.Text = HistoryTrimmed(text);
    if (query.Text.empty()) {
        return query;
    }
    query.Folded = Orvane::Core::InvariantCase::Fold(query.Text);
    query.Code = read(query.Text);
    // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, while ten digits
    // could make it throw. "007" becomes 7, and "0" sets no number because label positions start
    // at 1.
    const bool digits = query.Text.size() <= 9
        && std::all_of(query.Text.begin(), query.Text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits && std::stoi(query.Text) > 0) {
        query.Number = std::stoi(query.Text);
    }
    return query;
}

std::vector<ReprintEntry> ReprintHistory::WithShared(std::vector<ReprintEntry> entries,
    const std::vector<PoolPrintedCode>& printed, const CodeReader& read, const PoolDigest& digest, const ProductName& names)
{
    // A code one of this computer's jobs carries is listed there, reprintable.
    std::unordered_set<std::string> carried;
    for (const ReprintEntry& entry : entries) {
        for (const ReprintZiver& label : entry.Labels) {
            for (const auto& [id, code] : label.Codes) {
                if (const std::optional<ReadCode> parsed = read(code)) {
                    // Shared codes are known by digest, so this computer's codes are digested too
                    // before the two are compared. Codes that cannot be read are left out of the
                    // comparison.
                    carried.insert(digest(parsed->Key));
                }
            }
        }
    }
    for (const PoolPrintedCode& code : printed) {
        // A code marked as this station's own is skipped even when none of the listed jobs carries
        // it.
        if (code.OwnStation || carried.contains(code.Key)) {
            continue;
        }
        const ReprintZiver::Moment at {std::chrono::time_point_cast<std::chrono::system_clock::duration>(code.At.instant), code.At.offset};
        // A shared entry gets exactly one label, and SharedPasses relies on that when it takes the
        // front one. No document key or code is set on it, so its texts come from entry.Shared
        // instead.
        ReprintZiver label;
        label.Position = 1;
        label.At = at;
        entries.push_back({.Id = "pool-" + code.Key,
            .Title = HistoryProductName({.Key = code.Key, .Gtin = code.Gtin, .Serial = code.Serial}, names),
            .At = at,
            .Count = 1,
            .Printer = {},
            .Labels = {std::move(label)},
            .Shared = code});
    }
    // Newest first, compared by instant and not by local time. Being stable, the sort keeps a job
    // ahead of a shared code of the same instant, because the shared ones were appended after the
    // jobs.
    std::stable_sort(entries.begin(), entries.end(),
        [](const ReprintEntry& a, const ReprintEntry& b) { return a.At.Instant > b.At.Instant; });
    return entries;
}

std::chrono::sys_days ReprintHistory::LocalDate(const ReprintZiver::Moment& at)
{
    return std::chrono::floor<std::chrono::days>(HistoryLocalSeconds(at));
}

std::string ReprintHistory::Short(const ReprintZiver::Moment& at)
{
    const std::chrono::sys_seconds local = HistoryLocalSeconds(at);
    const std::chrono::year_month_day day(std::chrono::floor<std::chrono::days>(local));
    return HistoryTwoDigits(unsigned(day.day())) + "." + HistoryTwoDigits(unsigned(day.month())) + " в " + Time(at);
}

std::string ReprintHistory::Time(const ReprintZiver::Moment& at)
{
    const std::chrono::sys_seconds local = HistoryLocalSeconds(at);
    // Subtracting local midnight leaves the time of day. Seconds are dropped, not rounded:
    // 14:05:59 shows as 14:05.
    const std::chrono::hh_mm_ss clock(local - std::chrono::floor<std::chrono::days>(local));
    return HistoryTwoDigits(unsigned(clock.hours().count())) + ":" + HistoryTwoDigits(unsigned(clock.minutes().count()));
}

// Week and month count today as one of their days: with today the 10th, "week" asks for a date
// after the 3rd, so the 4th to the 10th pass, seven days. They set no upper bound, so a later date
// passes too. An unknown period lets everything through.
bool ReprintHistory::InPeriod(std::string_view period, std::chrono::sys_days date, std::chrono::sys_days today)
{
    if (period == "today") {
        return date == today;
    }
    if (period == "yesterday") {
        return date == today - std::chrono::days(1);
    }
    if (period == "week") {
        return date > today - std::chrono::days(7);
    }
    if (period == "month") {
        return date > today - std::chrono::days(30);
    }
    return true;
}

std::string ReprintHistory::SearchText(const Json& document)
{
    std::string text = [&document] {
        const auto title = document.find("title");
        return title != document.end() && title->is_string() ? title->get<std::string>() : std::string();
    }();
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return text;
    }
    for (const Json& element : *elements) {
        // The slot names the field that holds an element's text. An element without one, or with a
        // value that is not a string, adds only a space; the spaces also stop neighbouring values
        // from running together into a false match.
        const std::optional<std::string_view> slot = Orvane::Core::DocumentFields::Slot(element);
        const auto value = slot ? element.find(std::string(*slot)) : element.end();
        text += " " + (value != element.end() && value->is_string() ? value->get<std::string>() : std::string());
    }
    return text;
}

// The functions are stored and called long after construction, so whatever they refer to must live
// as long as this object. The digest may be empty, since SharedPasses tests it before the call.
ReprintHistory::LabelTexts::LabelTexts(CodeReader read, DocumentText texts, ProductName names, PoolDigest digest)
    : read_(std::move(read)), texts_(std::move(texts)), names_(std::move(names)), digest_(std::move(digest))
{
}

ReprintHistory::LabelTexts::Reading ReprintHistory::LabelTexts::ReadAll(const std::vector<ReprintEntry>& entries,
    const CodeReader& read, const DocumentText& texts, const ProductName& names, std::stop_token stop)
{
    Reading reading;
    for (const ReprintEntry& entry : entries) {
        // The stop is looked at between entries, so a stopped reading lacks some entries but holds
        // no half-read one. After Adopt, Of reads the absent ones when they are asked for.
        if (stop.stop_requested()) {
            break;
        }
        Read(reading, entry, read, texts, names);
    }
    return reading;
}

void ReprintHistory::LabelTexts::Adopt(Reading reading)
{
    reading_ = std::move(reading);
    adopted_ = true;
    // The answers in holds_ are numbered by place in the old Folded list, and the same numbers
    // mean other texts in the new one. The remembered digest can stay, as it depends only on the
    // searched key.
    asked_.clear();
    holds_.clear();
}

const std::vector<ReprintHistory::LabelTexts::Known>& ReprintHistory::LabelTexts::Read(
    Reading& reading, const ReprintEntry& entry, const CodeReader& read, const DocumentText& texts, const ProductName& names)
{
    // An entry is read once per reading; later calls return the stored labels. A change made to an
    // entry after that is not noticed until another reading is adopted.
    auto [place, added] = reading.Labels.try_emplace(&entry);
    if (!added) {
        return place->second;
    }
    std::vector<Known>& labels = place->second;
    labels.reserve(entry.Labels.size());
    const auto index = [&reading](const std::string& haystack) {
        // The size is taken before the push, so a new text's number is the slot it is about to
        // fill: with three texts stored it gets 3 and becomes the fourth. A repeated text gets its
        // old number and is not folded again, which pays off for jobs whose labels read alike.
        const auto [text, fresh] = reading.TextIndex.try_emplace(haystack, reading.Folded.size());
        if (fresh) {
            reading.Folded.push_back(Orvane::Core::InvariantCase::Fold(haystack));
        }
        return text->second;
    };
    if (entry.Shared) {
        const PoolPrintedCode& code = *entry.Shared;
        const std::size_t text = index(code.Gtin + " " + code.Serial + " " + entry.Title + " " + code.Computer + " " + Short(entry.At));
        // The keys stay empty because a shared code is matched by its digest in SharedPasses, not
        // by its key.
        labels.assign(entry.Labels.size(), Known {.Text = text, .Keys = {}});
        return labels;
    }
    std::string haystack;
    for (const ReprintZiver& label : entry.Labels) {
        // The row is added before anything can skip the label, so row i always belongs to label i.
        // Passes and Shown pair the two by index.
        Known& known = labels.emplace_back();
        std::string products;
        for (const auto& [id, code] : label.Codes) {
            const std::optional<ReadCode> parsed = read(code);
            known.Keys.push_back(parsed ? parsed->Key : std::string());
            products += " " + (parsed ? HistoryProductName(*parsed, names) : entry.Title);
        }
        const std::optional<std::string> document = texts(label.Doc);
        // Without its document the label keeps its row and its keys but gets no text, and Passes
        // then lets it through only by its number.
        if (!document) {
            continue;
        }
        // `products` already begins with a space, so it needs no separator. The buffer is declared
        // outside the loop so that its memory is reused from label to label.
        haystack.assign(entry.Title).append(" ").append(*document).append(" ").append(HistoryDate(label.At)).append(products);
        known.Text = index(haystack);
    }
    return labels;
}

const std::vector<ReprintHistory::LabelTexts::Known>& ReprintHistory::LabelTexts::Of(const ReprintEntry& entry)
{
    return Read(reading_, entry, read_, texts_, names_);
}

// The cheap answer for a history without a search: it checks only that documents exist, reading no
// codes and folding no text.
std::vector<const ReprintZiver*> ReprintHistory::LabelTexts::WithDocuments(const ReprintEntry& entry) const
{
    std::vector<const ReprintZiver*> shown;
    if (entry.Shared) {
        // A shared code's label has no document here: it is listed, never rebuilt.
        for (const ReprintZiver& label : entry.Labels) {
            shown.push_back(&label);
        }
        return shown;
    }
    // The labels of a job mostly share one document: it is looked up once per run of them.
    const std::string* last = nullptr;
    bool exists = false;
    for (const ReprintZiver& label : entry.Labels) {
        // `last` points into the entry's own labels, so it stays valid through the loop. Only
        // neighbours are compared: documents A, A, B, A cause three lookups.
        if (last == nullptr || *last != label.Doc) {
            last = &label.Doc;
            exists = texts_(label.Doc).has_value();
        }
        if (exists) {
            shown.push_back(&label);
        }
    }
    return shown;
}

// Remembers the answer for each text while the search stays the same: 0 is not yet asked, 1 is
// absent, 2 is found. Many labels may point at one text, which is then searched once per query.
bool ReprintHistory::LabelTexts::Holds(std::size_t text, const Query& query)
{
    if (asked_ != query.Folded) {
        asked_ = query.Folded;
        holds_.assign(reading_.Folded.size(), 0);
    }
    // Read may have added texts since the last call, even under the same query; they start at 0,
    // not yet asked.
    holds_.resize(reading_.Folded.size(), 0);
    if (holds_[text] == 0) {
        holds_[text] = reading_.Folded[text].find(query.Folded) != std::string::npos ? 2 : 1;
    }
    return holds_[text] == 2;
}

// The order of the tests is the rule. A matching position wins first, even for a label without a
// document. A search that reads as a code is decided by key alone and never falls back to text.
// Otherwise the folded text is tried, then the raw codes, where letter case counts.
bool ReprintHistory::LabelTexts::Passes(const ReprintZiver& label, const Known& known, const Query& query)
{
    if (query.Number && label.Position == *query.Number) {
        return true;
    }
    if (known.Text == NoText) {
        return false;
    }
    if (query.Text.empty()) {
        return true;
    }
    if (query.Code) {
        return std::find(known.Keys.begin(), known.Keys.end(), query.Code->Key) != known.Keys.end();
    }
    if (Holds(known.Text, query)) {
        return true;
    }
    return std::any_of(label.Codes.begin(), label.Codes.end(),
        [&query](const auto& field) { return field.second.find(query.Text) != std::string::npos; });
}

bool ReprintHistory::LabelTexts::SharedPasses(const ReprintEntry& entry, const Known& known, const Query& query)
{
    if (query.Number && entry.Labels.front().Position == *query.Number) {
        return true;
    }
    if (query.Text.empty()) {
        return true;
    }
    if (query.Code) {
        // The digest of the last searched key is kept, so going through many shared entries
        // computes it once. Without a digest function it stays empty and matches nothing.
        if (askedKey_ != query.Code->Key) {
            askedKey_ = query.Code->Key;
            askedDigest_ = digest_ ? digest_(askedKey_) : std::string();
        }
        return !askedDigest_.empty() && askedDigest_ == entry.Shared->Key;
    }
    return Holds(known.Text, query);
}

bool ReprintHistory::LabelTexts::Passes(const ReprintEntry& entry, const ReprintZiver& label, const Query& query)
{
    // The label's index comes from its address, so it must be a reference to an element of
    // entry.Labels; a copy would not do.
    const Known& known = Of(entry).at(static_cast<std::size_t>(&label - entry.Labels.data()));
    return entry.Shared ? SharedPasses(entry, known, query) : Passes(label, known, query);
}

std::vector<const ReprintZiver*> ReprintHistory::LabelTexts::Shown(
    const ReprintEntry& entry, const Query& query, std::string_view period, std::chrono::sys_days today)
{
    std::vector<const ReprintZiver*> shown;
    // The period is tested on the entry's date, so a job is in or out as a whole, whatever the
    // times of its single labels.
    if (!InPeriod(period, LocalDate(entry.At), today)) {
        return shown;
    }
    // With no search and no reading of this entry yet, looking up documents is enough. Once a
    // reading exists it is used instead and gives the same rule: labels whose document was found.
    if (query.Text.empty() && !reading_.Labels.contains(&entry)) {
        return WithDocuments(entry);
    }
    const std::vector<Known>& known = Of(entry);
    for (std::size_t i = 0; i < entry.Labels.size(); ++i) {
        if (entry.Shared ? SharedPasses(entry, known[i], query) : Passes(entry.Labels[i], known[i], query)) {
            shown.push_back(&entry.Labels[i]);
        }
    }
    if (query.Number) {
        // The label whose position was typed moves to the front and the others keep their order:
        // for "3", matches 1, 3, 13 come out as 3, 1, 13.
        std::stable_partition(shown.begin(), shown.end(), [&query](const ReprintZiver* label) { return label->Position == *query.Number; });
    }
    return shown;
}

std::string ReprintHistory::Product(const ReprintEntry& entry, const ReprintZiver& label, const CodeReader& read, const ProductName& names)
{
    // With several codes on a label, only the first in the order of Codes names the product.
    return label.Codes.empty() ? entry.Title : HistoryProduct(entry, label.Codes.begin()->second, read, names);
}

std::string ReprintHistory::Serials(const ReprintEntry& entry, const ReprintZiver& label, const CodeReader& read)
{
    // The label of a shared entry carries no codes, so its serial has to come from the shared
    // record.
    return entry.Shared ? entry.Shared->Serial : HistorySerials({&label}, read);
}

std::string ReprintHistory::RowLine(const ReprintEntry& entry)
{
    // The number shown is the entry's own Count, not how many labels passed a search.
    return Short(entry.At) + " · " + std::to_string(entry.Count) + " "
        + CountWords::Word(entry.Count, "этикетка", "этикетки", "этикеток");
}

std::string ReprintHistory::JournalLine(std::string_view title, const ReprintZiver::Moment& at,
    const std::vector<const ReprintZiver*>& chosen, const CodeReader& read)
{
    std::string positions;
    for (const ReprintZiver* label : chosen) {
        // Testing for an empty string is enough here, unlike in HistorySerials, because a position
        // always adds at least one digit.
        positions += (positions.empty() ? "" : ", ") + std::to_string(label->Position);
    }
    return "Повторная печать: задание «" + std::string(title) + "» от " + Short(at) + ", позиции " + positions + "; (21) "
        + HistorySerials(chosen, read);
}

}
