// Stand-ins for the update tests: a UI thread the test itself pumps, the vendor's feed served over
// HTTPS with a key made for the run, and the update setup that points the program at them.
#pragma once

#include "appcore/services/ProgramServices.h"
#include "appcore/updates/ProgramUpdates.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestSigningKey.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ProgramUpdatesTestSupport {

// Work posted to the UI thread waits here until the test runs it on its own thread.
class PumpedUi {
public:
    Tamsel::UiDispatch Dispatch();
    // Runs posted work until `done` holds, looking at it at least every 10 ms; false when it still
    // does not after `limit`.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20));

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

// One release in a feed; `signature` empty leaves the item unsigned, `os` empty leaves it out.
struct FeedItem {
    std::string version;
    std::string url;
    std::int64_t length = 1;
    std::string signature = "c2lnbmVk";
    std::string os;
    std::string displayVersion;
};

// A signed item of the version for the archive at the address.
FeedItem Item(const std::string& version, const std::string& url, std::int64_t length, const std::string& signature);

// An RSS appcast of the items, in their order.
std::string Appcast(const std::vector<FeedItem>& items);

inline constexpr std::int64_t Mebibyte = 1'048'576;

// The update state starts fresh in the services of each test; the server and the UI outlive the
// program's workers, which end with the services.
class UpdateTest {
protected:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    inline static const std::string FeedPath = "/updates/linux/appcast.xml";

    // The server runs from the start; every path answers 404 until it is served.
    UpdateTest();

    // Points the program at the server: source "/updates", the run's key and authority, this UI,
    // the folders of this test and plenty of free space.
    Tamsel::UpdateSetup TestSetup();
    void Configure() { Tamsel::ProgramUpdates::Configure(TestSetup()); }

    void Serve(const std::string& path, Handler handler);
    // Serves the feed and its signature, made with the run's key unless another is given.
    void ServeFeed(const std::string& feed, const std::optional<std::string>& signature = std::nullopt);
    // Serves the bytes at the path as an archive.
    void ServeArchive(const std::string& path, const std::string& bytes);
    // Offers one release of the bytes at the path, signed with the run's key, by a check.
    Tamsel::UpdateRelease Offer(const std::string& path, const std::string& bytes);
    // How many requests reached the path.
    int Requests(const std::string& path);

    // Check, pumped until it gave its result.
    int CheckNow();
    // Download, pumped until the state left 2.
    int DownloadNow();

    std::string WorkFolder() const { return folder_.Path("work"); }
    // The names of the files in the work folder.
    std::vector<std::string> WorkFiles() const;

    // In the order they must end: the services first, so that the program's workers are done
    // before the UI, the server and its handlers go.
    TempFolder folder_;
    TestSigningKey key_;
    std::mutex lock_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, int> requests_;
    HttpsStandIn server_;
    PumpedUi ui_;
    Tamsel::ProgramServices services_;
};

}
