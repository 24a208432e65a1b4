// The journal of code orders beside the store, as far as the store reads it to upgrade old files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class HonestOrders {
public:
    static constexpr std::int64_t FileLimit = 4'194'304; // 4 MiB

    struct Order {
        // The name given to the code file made from the order.
        std::string File;
        // The order station's environment: "work" for the production one.
        std::string Stand;
        std::string Inn;
    };

    struct Journal {
        // None when there is no journal.
        std::optional<std::vector<Order>> Orders;
        bool Ok = true;
    };

    HonestOrders() = delete;

    // A missing file is (none, ok); a JSON array of order objects of at most 4 MiB gives its
    // orders; anything else is not ok.
    static Journal Read(const std::string& path);
};

}
