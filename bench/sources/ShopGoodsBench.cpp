// A shop of 10,000 cards of 4,000 products (half with one card, half with four sizes' barcodes,
// twelve characteristics each): the offered columns, the grouping, the chosen rows and the store's
// table and market record set into "ziver-data.json" together (goal 300 ms), and a bulk barcode
// choice over its 4,000 products (goal 50 ms). The data-set library's Put and the file's save have
// benchmarks of their own (bench_data, ZiverSourcesBench).
// Run: build/bin/bench_sources --benchmark_filter=ShopGoods
#include "appcore/sources/ZiverDataFile.h"
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/GoodsTabState.h"
#include "appcore/sources/shops/ShopFields.h"
#include "appcore/sources/shops/ShopProducts.h"
#include "appcore/sources/shops/ShopStore.h"

#include "ShopBenchCards.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using Tamsel::IntegrationProduct;

void ShopGoodsStore10000Cards(benchmark::State& state)
{
    const std::vector<IntegrationProduct>& cards = ShopBenchCards();
    const Tamsel::ShopChoice choice {.Fields = {}, .Off = {"ART-100001\x1fM"}, .Barcodes = {}, .OldKeys = true};
    const Tamsel::OffsetDateTime updated = Tamsel::OffsetDateTime::Parse("2026-12-14T17:08:42.1234567+00:00");
    for (auto _ : state) {
        const std::vector<std::string> offered = Tamsel::AllShopFields(cards);
        const std::vector<Tamsel::ShopProduct> products = Tamsel::ShopProducts(cards);
        Tamsel::ShopChoice chosen = Tamsel::VariantChoices(cards, choice);
        chosen.Fields = Tamsel::SavedShopFields(offered, Tamsel::DefaultShopFields(cards, offered));
        const Tamsel::GoodsRows rows = Tamsel::ChosenGoods(cards, chosen);
        const Tamsel::TableData table = Tamsel::ShopTable(rows.Cards, chosen.Fields);
        table.Validate();
        Orvane::Core::Json root = Tamsel::ZiverDataFile::Empty();
        Tamsel::StoreMarketRecord(root, "shop", "shop", Tamsel::ShopMarketRecord("ozon", cards, chosen, updated));
        benchmark::DoNotOptimize(products.size());
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(ShopGoodsStore10000Cards)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ShopGoodsBulkChoice4000Products(benchmark::State& state)
{
    const std::vector<Tamsel::ShopProduct> products = Tamsel::ShopProducts(ShopBenchCards());
    for (auto _ : state) {
        state.PauseTiming();
        Tamsel::GoodsTabState tab(products, {});
        state.ResumeTiming();
        const std::size_t decided = tab.ApplyBulk("nn46");
        tab.Settle();
        benchmark::DoNotOptimize(decided);
        benchmark::DoNotOptimize(tab.Needing());
    }
}
BENCHMARK(ShopGoodsBulkChoice4000Products)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}
