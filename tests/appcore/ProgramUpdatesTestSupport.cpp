// Stand-ins for the update tests.
#include "ProgramUpdatesTestSupport.h"

#include <algorithm>
#include <filesystem>

namespace ProgramUpdatesTestSupport {

Tamsel::UiDispatch PumpedUi::Dispatch()
{
    return [this](std::function<void()> work) {
        {
            std::lock_guard guard(lock_);
            queue_.push_back(std::move(work));
        }
        posted_.notify_all();
    };
}

bool PumpedUi::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        std::function<void()> work;
        {
            std::unique_lock guard(lock_);
            // Short waits: `done` may also hang on what the workers do without posting.
            const auto until = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
            if (!posted_.wait_until(guard, until, [this] { return !queue_.empty(); })) {
                if (std::chrono::steady_clock::now() >= end) {
                    return false;
                }
                continue;
            }
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
    return true;
}

FeedItem Item(const std::string& version, const std::string& url, std::int64_t length, const std::string& signature)
{
    FeedItem item;
    item.version = version;
    item.url = url;
    item.length = length;
    item.signature = signature;
    return item;
}

std::string Appcast(const std::vector<FeedItem>& items)
{
    std::string feed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Ziver Quorin</title>
)";
    for (const FeedItem& item : items) {
        feed += "<item><title>Ziver Quorin " + item.version + "</title><description>Исправления</description>";
        feed += R"(<enclosure url=")" + item.url + R"(" length=")" + std::to_string(item.length) +
            R"(" type="application/zip" sparkle:version=")" + item.version + '"';
        if (!item.displayVersion.empty()) {
            feed += R"( sparkle:shortVersionString=")" + item.displayVersion + '"';
        }
        if (!item.os.empty()) {
            feed += R"( sparkle:os=")" + item.os + '"';
        }
        if (!item.signature.empty()) {
            feed += R"( sparkle:edSignature=")" + item.signature + '"';
        }
        feed += "/></item>\n";
    }
    return feed + "</channel></rss>\n";
}

UpdateTest::UpdateTest()
{
    server_.Routes().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Handler handler;
        {
            std::lock_guard guard(lock_);
            ++requests_[request.path];
            const auto found = handlers_.find(request.path);
            if (found != handlers_.end()) {
                handler = found->second;
            }
        }
        if (handler) {
            handler(request, response);
        } else {
            response.status = 404;
        }
    });
    server_.Start();
}

Tamsel::UpdateSetup UpdateTest::TestSetup()
{
    Tamsel::UpdateSetup setup;
    setup.source = server_.Url("/updates");
    setup.publicKey = key_.PublicKey();
    setup.certificateAuthorities = server_.AuthorityFile();
    setup.post = ui_.Dispatch();
    setup.freeSpace = [](const std::string&) { return std::int64_t {1} << 40; };
    setup.workFolder = WorkFolder();
    setup.programRoot = folder_.Folder("program");
    return setup;
}

void UpdateTest::Serve(const std::string& path, Handler handler)
{
    std::lock_guard guard(lock_);
    handlers_[path] = std::move(handler);
}

void UpdateTest::ServeFeed(const std::string& feed, const std::optional<std::string>& signature)
{
    Serve(FeedPath, [feed](const httplib::Request&, httplib::Response& response) {
        response.set_content(feed, "application/rss+xml");
    });
    Serve(FeedPath + ".signature", [text = signature.value_or(key_.Sign(feed))](
                                       const httplib::Request&, httplib::Response& response) {
        response.set_content(text + "\n", "text/plain");
    });
}

void UpdateTest::ServeArchive(const std::string& path, const std::string& bytes)
{
    Serve(path, [bytes](const httplib::Request&, httplib::Response& response) {
        response.set_content(bytes, "application/zip");
    });
}

Tamsel::UpdateRelease UpdateTest::Offer(const std::string& path, const std::string& bytes)
{
    ServeArchive(path, bytes);
    ServeFeed(Appcast({Item("1.0.1129", server_.Url(path), static_cast<std::int64_t>(bytes.size()), key_.Sign(bytes))}));
    if (CheckNow() != 1) {
        throw std::runtime_error("the release was not offered: " + Tamsel::ProgramUpdates::FailureText());
    }
    return *Tamsel::ProgramUpdates::Offered();
}

int UpdateTest::Requests(const std::string& path)
{
    std::lock_guard guard(lock_);
    return requests_[path];
}

int UpdateTest::CheckNow()
{
    std::optional<int> result;
    Tamsel::ProgramUpdates::Check([&result](int given) { result = given; });
    if (!ui_.PumpUntil([&result] { return result.has_value(); })) {
        throw std::runtime_error("the check gave no result");
    }
    return *result;
}

int UpdateTest::DownloadNow()
{
    Tamsel::ProgramUpdates::Download();
    if (!ui_.PumpUntil([] { return Tamsel::ProgramUpdates::State() != 2; })) {
        throw std::runtime_error("the download did not end");
    }
    return Tamsel::ProgramUpdates::State();
}

std::vector<std::string> UpdateTest::WorkFiles() const
{
    std::vector<std::string> names;
    if (std::filesystem::exists(WorkFolder())) {
        for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

}
