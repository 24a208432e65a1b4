// Table joins at catalogue size: 100,000 (and 1,000) goods rows joined with a 100,000-row barcode
// catalogue and a 20,000-row price list; one barcode on every row; a table with nothing to join.
// Run: build/bin/bench_data --benchmark_filter=Join
#include "data/TableData.h"
#include "data/joins/JoinTables.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tamsel::TableData;
using Tamsel::Joins::ExtraTable;
using Tamsel::Joins::JoinTables;

constexpr int GoodsRows = 100'000;
constexpr int Sizes = 5;
constexpr int Articles = GoodsRows / Sizes;
const char* const SizeNames[Sizes] = {"XS", "S", "M", "L", "XL"};

TableData Table(std::vector<std::string> columns, std::vector<TableData::Row> rows)
{
    auto numbers = std::make_shared<TableData::Numbers>();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        numbers->push_back(static_cast<std::int32_t>(i + 2));
    }
    return TableData({
        .Columns = std::make_shared<const TableData::Names>(std::move(columns)),
        .Rows = std::make_shared<const std::vector<TableData::Row>>(std::move(rows)),
        .SourceRows = std::move(numbers),
    });
}

std::string Article(int i) { return "ART-" + std::to_string(100'000 + i); }

std::string Barcode(int i) { return "46" + std::to_string(10'000'000'000 + i); }

ExtraTable Extra(TableData table, std::string title, std::string id)
{
    std::vector<std::string> visible = table.Columns();
    return {.Table = std::move(table), .Title = std::move(title), .Id = std::move(id), .VisibleColumns = std::move(visible)};
}

// Goods of 20,000 articles in 5 sizes without barcodes (or the first 1,000 of them), mixed-case
// headers; the catalogue holds the barcode of every article and size, the price list one price per article.
void JoinGoodsWithCatalogueAndPrices(benchmark::State& state)
{
    const auto goodsRows = static_cast<int>(state.range(0));
    std::vector<TableData::Row> goods;
    std::vector<TableData::Row> catalogue;
    for (int i = 0; i < GoodsRows; ++i) {
        if (i < goodsRows) {
            goods.push_back({Article(i / Sizes), SizeNames[i % Sizes], ""});
        }
        // The catalogue lists them in another order.
        const int j = (i * 7919) % GoodsRows;
        catalogue.push_back({Article(j / Sizes), SizeNames[j % Sizes], Barcode(j)});
    }
    std::vector<TableData::Row> prices;
    for (int a = 0; a < Articles; ++a) {
        prices.push_back({Article(a), std::to_string(100 + a % 900) + ",00"});
    }
    const TableData main = Table({"Артикул", "Размер", "Штрихкод"}, std::move(goods));
    const std::vector<ExtraTable> extras{
        Extra(Table({"артикул", "Цена"}, std::move(prices)), "Прайс поставщика", "prices"),
        Extra(Table({"АРТИКУЛ", "размер", "штрихкод"}, std::move(catalogue)), "Каталог штрихкодов", "catalogue"),
    };
    for (auto _ : state) {
        const auto joined = JoinTables(main, main.Columns(), extras);
        if (!joined.Table.JoinConflicts().empty() || joined.Table.Rows().back()[2].empty()) {
            state.SkipWithError("the join did not settle every row");
        }
        benchmark::DoNotOptimize(joined.Table.Rows().size());
    }
}
BENCHMARK(JoinGoodsWithCatalogueAndPrices)->Arg(GoodsRows)->Arg(1'000)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// One barcode on all 100,000 rows: under one article with 100,000 different names every claim
// is grouped and tied through the article; under different articles every row is disputed.
void JoinOneBarcodeOnEveryRow(benchmark::State& state)
{
    const bool tied = state.range(0) == 1;
    std::vector<TableData::Row> goods;
    for (int i = 0; i < GoodsRows; ++i) {
        goods.push_back({tied ? Article(0) : Article(i), "Товар " + std::to_string(i), Barcode(0)});
    }
    const TableData main = Table({"Артикул", "Наименование", "Штрихкод"}, std::move(goods));
    const std::vector<ExtraTable> extras{
        Extra(Table({"артикул", "Цена"}, {{Article(0), "100,00"}}), "Прайс поставщика", "prices")};
    for (auto _ : state) {
        const auto joined = JoinTables(main, main.Columns(), extras);
        if (joined.Table.JoinConflicts().empty() == !tied) {
            state.SkipWithError("unexpected conflicts");
        }
        benchmark::DoNotOptimize(joined.Table.Rows().size());
    }
    state.SetLabel(tied ? "names tied by one article" : "every row disputed");
}
BENCHMARK(JoinOneBarcodeOnEveryRow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Without extra tables and without a barcode column: the very table when nothing is hidden, else its projection.
void JoinNothingToJoin(benchmark::State& state)
{
    const bool hidden = state.range(0) == 1;
    std::vector<TableData::Row> goods;
    for (int i = 0; i < GoodsRows; ++i) {
        goods.push_back({Article(i / Sizes), SizeNames[i % Sizes], std::to_string(i)});
    }
    const TableData main = Table({"Артикул", "Размер", "Остаток"}, std::move(goods));
    const std::vector<std::string> visible = hidden ? std::vector<std::string>{"Артикул", "Размер"} : main.Columns();
    for (auto _ : state) {
        const auto joined = JoinTables(main, visible, {});
        if ((joined.Table == main) == hidden) {
            state.SkipWithError("not the visible projection");
        }
        benchmark::DoNotOptimize(joined.Table.Rows().size());
    }
    state.SetLabel(hidden ? "one column hidden: projected" : "all visible: the same table");
}
BENCHMARK(JoinNothingToJoin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}
