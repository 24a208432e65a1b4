// The reprint window's search over 200 jobs of 1,500 labels each: the filtering when the window
// opens (only the documents looked up), every label's texts read once, and one keystroke afterwards. Goals: opening within
// 500 ms, a keystroke within 50 ms (the window's own rows not included).
#include "appcore/reprints/ReprintHistory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::ReprintEntry;
using Tamsel::ReprintHistory;

// Splits at the first slash: "04607004650642/3x17" gives the whole text, "04607004650642" and
// "3x17". Text without a slash is no code, which is the case for the words searched for below.
std::optional<ReprintHistory::ReadCode> BenchCode(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    return ReprintHistory::ReadCode {std::string(text), std::string(text.substr(0, slash)), std::string(text.substr(slash + 1))};
}

// Makes 200 × 1,500 = 300,000 labels. Job and position together make each code unique, while all
// labels of one job name the same document, so there are only 200 document keys.
std::vector<ReprintEntry> BenchHistory()
{
    std::vector<ReprintEntry> entries;
    const Tamsel::ReprintZiver::Moment at {std::chrono::sys_days {std::chrono::year(2026) / 3 / 2} + 9h, 3h};
    for (int job = 0; job < 200; ++job) {
        ReprintEntry entry {.Id = "print-" + std::to_string(job), .Title = "Чай зелёный " + std::to_string(job), .At = at,
            .Count = 1500, .Printer = "XP", .Labels = {}, .Shared = std::nullopt};
        for (std::int32_t n = 1; n <= 1500; ++n) {
            Tamsel::ReprintZiver label;
            label.Position = n;
            label.Doc = "doc-" + std::to_string(job);
            label.Codes = {{"km", "04607004650642/" + std::to_string(job) + "x" + std::to_string(n)}};
            label.At = at;
            entry.Labels.push_back(std::move(label));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Answers from the key alone, with no storage behind it, so the timings leave out the cost of
// loading documents. Each text contains "листовой", the word the keystroke benchmark searches for.
std::optional<std::string> BenchDocument(const std::string& key) { return "Чай листовой 100 г " + key; }

std::optional<std::string> BenchProduct(const std::string&) { return "Чай"; }

ReprintHistory::LabelTexts BenchTexts() { return ReprintHistory::LabelTexts(BenchCode, BenchDocument, BenchProduct); }

// The query is parsed once and used for every entry. The same texts object serves all of them, so
// what it has gathered carries over to later entries and later calls.
std::size_t FilterAll(ReprintHistory::LabelTexts& texts, const std::vector<ReprintEntry>& entries, const std::string& text)
{
    const ReprintHistory::Query query = ReprintHistory::Query::Of(text, BenchCode);
    // The same day as the moment given to every entry in BenchHistory, so the result does not
    // depend on the date of the run.
    const std::chrono::sys_days today {std::chrono::year(2026) / 3 / 2};
    std::size_t shown = 0;
    for (const ReprintEntry& entry : entries) {
        shown += texts.Shown(entry, query, "all", today).size();
    }
    return shown;
}

// The texts object is made anew inside the timed loop, so no pass profits from what an earlier one
// looked up; the history is built once, outside it.
void BM_ReprintSearchOpening(benchmark::State& state)
{
    const std::vector<ReprintEntry> entries = BenchHistory();
    for (auto _ : state) {
        ReprintHistory::LabelTexts texts = BenchTexts();
        benchmark::DoNotOptimize(FilterAll(texts, entries, ""));
    }
}
BENCHMARK(BM_ReprintSearchOpening)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(false);

void BM_ReprintSearchReadAll(benchmark::State& state)
{
    const std::vector<ReprintEntry> entries = BenchHistory();
    for (auto _ : state) {
        ReprintHistory::LabelTexts texts = BenchTexts();
        // ReadAll gets the entries and the three lookups directly and needs no texts object; its
        // result is then handed over to a fresh one, and both steps are timed.
        texts.Adopt(ReprintHistory::LabelTexts::ReadAll(entries, BenchCode, BenchDocument, BenchProduct));
        benchmark::DoNotOptimize(texts.Adopted());
    }
}
BENCHMARK(BM_ReprintSearchReadAll)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false);

// Unlike the opening benchmark, one texts object outlives all passes, since a keystroke comes
// after the texts have been read.
void BM_ReprintSearchKeystroke(benchmark::State& state)
{
    const std::vector<ReprintEntry> entries = BenchHistory();
    ReprintHistory::LabelTexts texts = BenchTexts();
    // The first search reads every label; the keystrokes after it only look.
    FilterAll(texts, entries, "листовой");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FilterAll(texts, entries, "листовой 1"));
    }
}
BENCHMARK(BM_ReprintSearchKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(false);

}
