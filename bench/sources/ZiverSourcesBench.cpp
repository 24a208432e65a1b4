// The questions the data panel asks many times per rebuild, on a full "ziver-data.json" (1 MiB,
// 4,000 labels, 100 shops), a change of a label's sources with its save, and the columns a wide
// table offers. Goals: ZiverSources and MarketOf 0.05 ms each, SetZiverSources with its save 20 ms,
// VisibleColumns of 500 columns 0.2 ms.
#include "appcore/sources/HiddenColumnsFile.h"
#include "appcore/sources/SourceTimes.h"
#include "appcore/sources/ZiverDataStore.h"
#include "core/json/CompactTextSize.h"
#include "core/services/ScopedServices.h"
#include "core/text/GuidText.h"
#include "documents/values/PrivateValueFile.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Orvane::Core::GuidText;
using Orvane::Core::Json;
using Tamsel::ZiverDataFile;
using Tamsel::ZiverDataStore;

// The ids are random, so the two lists keep them beside the JSON: each entry of labels is a key
// under root["labels"], and each entry of shops a key under root["markets"]. A benchmark can then
// pick a record by index.
struct FullSourcesFile {
    std::vector<std::string> labels;
    std::vector<std::string> shops;
    Json root;
};

// As near the cap as a save of one more change still fits.
FullSourcesFile MakeFullSourcesFile()
{
    FullSourcesFile made;
    made.root = ZiverDataFile::Empty();
    for (int shop = 0; shop < 100; ++shop) {
        const std::string id = GuidText::New();
        Json off = Json::array();
        Json barcodes = Json::object();
        for (int product = 0; product < 20; ++product) {
            // The key joins article and size with the control character 0x1F, which neither part
            // contains.
            off.push_back("АРТ-" + std::to_string(product) + "\x1f" + "XL");
            // Counting from 10000 keeps the suffix at five digits, so each barcode has thirteen:
            // product 0 gives 4600000010000 and product 19 gives 4600000010019.
            barcodes["АРТ-" + std::to_string(product)] = "46000000" + std::to_string(10000 + product);
        }
        made.root["markets"][id] = Json {{"service", "ozon~" + std::to_string(shop)},
            {"fields", {"Артикул", "Название", "Размер", "Цвет", "Штрихкод"}}, {"updated", "2026-12-01T10:00:00.0000000+00:00"},
            {"products", 350}, {"off", off}, {"barcodes", barcodes}, {"variantKeys", true}};
        made.shops.push_back(id);
    }
    // Parentheses matter here: braces would make a string of two characters instead of 80.
    std::string padding(80, 'x');
    for (int label = 0; label < 4000; ++label) {
        const std::string id = GuidText::New();
        made.root["labels"][id] = Json {{"main", GuidText::New()}, {"codes", Json::array()}, {"extra", {GuidText::New()}},
            {"files", Json::array()}, {"path", "/home/user/Этикетки/" + padding + std::to_string(label) + ".ov"},
            {"opened", "2026-12-01"}};
        made.labels.push_back(id);
    }
    // Each path's padding shortened until the whole is 2 KiB under the cap.
    while (Orvane::Core::CompactTextSize(made.root) > ZiverDataFile::ByteLimit - 2048) {
        // One pass takes a byte from each of the 4,000 paths, and the size is measured again only
        // after it. A file that needed shortening therefore ends between 2,048 and about 6,048
        // bytes under the cap.
        for (auto& [id, record] : made.root["labels"].items()) {
            std::string path = record["path"].get<std::string>();
            // The text before the padding has no Latin x, so the first one found is padding. Once
            // a path has none left, find returns npos and erase throws, so 80 passes are the most
            // this loop can make.
            record["path"] = path.erase(path.find('x'), 1);
        }
    }
    return made;
}

// Members are built in the order they are declared: the services come first and go last, and the
// folder precedes the store whose path is taken from it.
struct SourcesBenchFile {
    SourcesBenchFile()
        : folder {Tamsel::Paths::At("runtime/profile/bench-sources-" + GuidText::NewCompact()), {}}
        , made(MakeFullSourcesFile())
        , store(folder.Path(ZiverDataFile::FileName), {}, [](const std::string&) { return true; })
    {
        // The folder has to exist first, as an ofstream creates no directories and would fail
        // without a word. The stream is a temporary, so the text is flushed and closed when the
        // statement ends.
        std::filesystem::create_directories(folder.Path());
        std::ofstream(folder.Path(ZiverDataFile::FileName), std::ios::binary) << Orvane::Core::CompactText(made.root);
    }

    const Orvane::Core::ScopedServices services;
    const TempFolder folder;
    FullSourcesFile made;
    ZiverDataStore store;
};

void ZiverSourcesOfAFullFile(benchmark::State& state)
{
    SourcesBenchFile bench;
    std::size_t next = 0;
    for (auto _ : state) {
        // Each pass asks for the next label and wraps after the last, so pass 4,000 is back at
        // index 0 and no single record is measured alone.
        auto choice = bench.store.Sources(bench.made.labels[next++ % bench.made.labels.size()]);
        benchmark::DoNotOptimize(choice);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(bench.folder.Path(ZiverDataFile::FileName)));
    // The target is only printed beside the result and nothing compares them. The times are shown
    // in microseconds, so 0.05 ms reads there as 50.
    state.counters["target_ms"] = 0.05;
}
BENCHMARK(ZiverSourcesOfAFullFile)->Unit(benchmark::kMicrosecond);

void MarketOfAFullFile(benchmark::State& state)
{
    SourcesBenchFile bench;
    std::size_t next = 0;
    for (auto _ : state) {
        // Taking the snapshot is inside the timing, together with the lookup in it.
        auto market = bench.store.Snapshot()->Market(bench.made.shops[next++ % bench.made.shops.size()]);
        benchmark::DoNotOptimize(market);
    }
    state.counters["target_ms"] = 0.05;
}
BENCHMARK(MarketOfAFullFile)->Unit(benchmark::kMicrosecond);

// What the part's SetZiverSources does: a copy of the content, the record rewritten, the save.
void SetZiverSourcesWithItsSave(benchmark::State& state)
{
    SourcesBenchFile bench;
    std::size_t next = 0;
    for (auto _ : state) {
        // The counter moves on only at the end of the pass, so it names both label and main table.
        // When label 0 comes round again its "main-0" becomes "main-4000", so every save carries a
        // real change.
        const std::string& id = bench.made.labels[next % bench.made.labels.size()];
        Json root = bench.store.Data();
        ZiverDataFile::SetSources(root, id,
            Tamsel::SourceSelection {.Main = "main-" + std::to_string(next), .Extra = {}, .Files = {}}, std::nullopt,
            Tamsel::SourceTimes::Today());
        bench.store.Write(std::move(root), id);
        ++next;
    }
    state.counters["target_ms"] = 20;
}
BENCHMARK(SetZiverSourcesWithItsSave)->Unit(benchmark::kMillisecond);

// The value file's share of the above: the same change saved straight through it, without the
// copy, the record's rewrite or the room check.
void ValueFileSaveOfTheSameChange(benchmark::State& state)
{
    SourcesBenchFile bench;
    Tamsel::PrivateValueFile file(bench.folder.Path(ZiverDataFile::FileName), ZiverDataFile::ByteLimit, ZiverDataFile::Validate);
    // Dereferencing needs a value to be there, which is why the bench file is written before this.
    // The copy is made once, outside the timing.
    Json root = *file.Current();
    const std::string& id = bench.made.labels.front();
    std::size_t next = 0;
    for (auto _ : state) {
        // A new number each pass keeps the content different from the last save. At most 25
        // characters replace a GUID, so the file stays under its limit.
        root["labels"][id]["main"] = "main-" + std::to_string(next++);
        file.Save(root);
    }
}
BENCHMARK(ValueFileSaveOfTheSameChange)->Unit(benchmark::kMillisecond);

void VisibleColumnsOfAWideTable(benchmark::State& state)
{
    Json document = Tamsel::HiddenColumnsFile::Empty();
    std::vector<std::string> columns;
    std::vector<std::string> hidden;
    for (int column = 0; column < 500; ++column) {
        columns.push_back("Столбец " + std::to_string(column));
        // Columns 0, 3, ... 498 are hidden: 167 of the 500, which leaves 333 visible.
        if (column % 3 == 0) {
            hidden.push_back(columns.back());
        }
    }
    // All 200 tables hide the same 167 columns, so the document holds 33,400 names while the loop
    // below asks about one table.
    for (int table = 0; table < 200; ++table) {
        Tamsel::HiddenColumnsFile::SetHidden(document, "table-" + std::to_string(table), hidden);
    }
    for (auto _ : state) {
        auto visible = Tamsel::HiddenColumnsFile::VisibleIn(document, "table-199", columns);
        benchmark::DoNotOptimize(visible);
    }
    state.counters["target_ms"] = 0.2;
}
BENCHMARK(VisibleColumnsOfAWideTable)->Unit(benchmark::kMicrosecond);

}
