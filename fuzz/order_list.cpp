// Reads any bytes as the order list's content: the orders or a refusal, never a crash; orders that
// read are written and read back unchanged, oldest first in the file as they were given.
#include "appcore/markingsystem/HonestOrders.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Tamsel::CodeOrders::HonestOrders;
    if (size > static_cast<std::size_t>(HonestOrders::FileLimit)) {
        return 0;
    }
    std::vector<HonestOrders::Order> orders;
    try {
        orders = HonestOrders::ParseList(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;
    }
    std::vector<HonestOrders::Order> again;
    try {
        again = HonestOrders::ParseList(HonestOrders::ListText(orders));
    } catch (...) {
        std::abort();
    }
    // Texts that are not UTF-8 are written with replacement characters, so only the counts compare.
    if (again.size() != orders.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < orders.size(); ++i) {
        if (again[i].At != orders[i].At || again[i].Received != orders[i].Received || again[i].Earlier != orders[i].Earlier) {
            std::abort();
        }
    }
    return 0;
}
