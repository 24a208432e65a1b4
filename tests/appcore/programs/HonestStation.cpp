// Not a test: the marking system's API and its order station as HTTPS stand-ins on 127.0.0.1, for
// trying the order windows in the program by hand with the fake CryptoPro tools.
// Usage: honest_station BUNDLE
// Writes both authorities to BUNDLE, prints "trueApi 127.0.0.1:PORT" and "suz 127.0.0.1:PORT", then
// reads commands from standard input, one a line:
//   status PENDING|ACTIVE|EXHAUSTED|REJECTED [reason]   the buffer status of every order
//   posting placed|refused|dropped|garbage              how new orders are answered
//   limit N                                             codes issued per answer (0: all asked)
//   fresh                                               a new order id for every order taken
#include "appcore/MarkingSystemTestSupport.h"
#include "appcore/OrderStationStandIn.h"
#include "core/services/ScopedServices.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using MarkingSystemTests::OrderStation;

void Apply(OrderStation& station, const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    const std::scoped_lock guard(station.lock);
    if (command == "status") {
        words >> station.bufferStatus;
        std::getline(words >> std::ws, station.rejection);
        station.totalPassed = 0;
    } else if (command == "posting") {
        std::string how;
        words >> how;
        station.posting = how == "refused" ? OrderStation::Posting::Refused
            : how == "dropped"             ? OrderStation::Posting::Dropped
            : how == "garbage"             ? OrderStation::Posting::Garbage
                                           : OrderStation::Posting::Placed;
    } else if (command == "limit") {
        words >> station.codesPerAnswer;
    } else if (command == "fresh") {
        station.freshIds = true;
    } else {
        std::cerr << "unknown command: " << line << '\n';
        return;
    }
    std::cerr << "ok: " << line << '\n';
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: honest_station BUNDLE\n";
        return 1;
    }
    const Orvane::Core::ScopedServices services;
    MarkingSystemTests::MarkingStandIn api;
    OrderStation station;
    std::ofstream(argv[1], std::ios::binary) << Contents(api.server.AuthorityFile()) << Contents(station.server.AuthorityFile());
    std::cout << "trueApi 127.0.0.1:" << api.server.Port() << "\nsuz 127.0.0.1:" << station.server.Port() << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty()) {
            Apply(station, line);
        }
    }
    return 0;
}
