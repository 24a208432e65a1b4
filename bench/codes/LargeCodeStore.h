// The marking-code store at size for the benchmarks: 500,000 codes in 20 products (about 110 MB
// of JSON), a quarter of them printed, written once into a temporary folder.
#pragma once

#include "appcore/CodeStoreTestSupport.h"

#include <memory>
#include <string>

namespace LargeCodeStore {

inline constexpr int Products = 20;
inline constexpr int CodesPerProduct = 25'000;
inline constexpr const char* Organisation = "7707083893";

// Thirteen digits 0460700465000 + p and their check digit.
inline std::string GtinOf(int product)
{
    std::string digits = "046070046" + std::to_string(5000 + product);
    int sum = 0;
    for (std::size_t i = 0; i < 13; ++i) {
        sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
    }
    return digits + std::to_string((10 - sum % 10) % 10);
}

inline std::shared_ptr<Tamsel::HonestCodeStore::Data> Content()
{
    using Tamsel::HonestCodeStore;
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = Organisation;
    const Tamsel::OffsetDateTime printed {std::chrono::floor<Tamsel::OffsetDateTime::Ticks>(std::chrono::system_clock::now()),
        std::chrono::minutes(180)};
    for (int p = 0; p < Products; ++p) {
        HonestCodeStore::Product product;
        product.Gtin = GtinOf(p);
        product.Name = "Товар номер " + std::to_string(p);
        product.Codes.Reserve(CodesPerProduct);
        for (int n = 0; n < CodesPerProduct; ++n) {
            HonestCodeStore::Entry entry;
            const std::string serial = "S" + std::to_string(100000 + n) + "xY";
            entry.Code = "01" + product.Gtin + "21" + serial + "\x1d" + "93" + std::string(44, 'k');
            entry.Owner = content->Organisation;
            if (n % 4 == 0) {
                entry.State = "printed";
                entry.PrintedAt = printed;
                entry.PrintedJob = "print-0123456789abcdef0123456789abcdef";
                entry.Computer = "PC-1";
            }
            product.Codes.Add(product.Gtin + "/" + serial, std::move(entry));
        }
        content->Products.push_back(std::move(product));
    }
    return content;
}

// A loaded file listing every key of products [from, to).
inline Tamsel::HonestFile FileOf(const std::string& id, const Tamsel::HonestCodeStore::Data& content, int from, int to)
{
    Tamsel::HonestFile file = Tamsel::HonestFiles::Source(id + ".csv", Organisation, "/home/u/" + id + ".csv");
    file.Id = id;
    for (int p = from; p < to; ++p) {
        auto& keys = file.Keys[content.Products[p].Gtin];
        for (const auto& [key, entry] : content.Products[p].Codes) {
            keys.push_back(key);
        }
    }
    return file;
}

// One fixture per benchmark program, written at its first use.
inline CodeStoreTests::StoreFixture& Fixture()
{
    static CodeStoreTests::StoreFixture fixture;
    static const bool written = [] {
        fixture.store.Write(Content(), false);
        return true;
    }();
    (void)written;
    return fixture;
}

}
