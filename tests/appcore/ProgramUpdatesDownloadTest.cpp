// The download of an offered release: the archive kept only when it arrived whole and verified.
#include "ProgramUpdatesTestSupport.h"

#include "appcore/updates/ProgramUpdates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace {

using ProgramUpdatesTestSupport::Appcast;
using ProgramUpdatesTestSupport::FeedItem;
using ProgramUpdatesTestSupport::Mebibyte;
using Tamsel::ProgramUpdates;

// Takes a release from its offer in a signed feed through the download and checks the end state,
// the kept file and the work folder. The state is 3 when the archive is ready, 4 when the request
// failed, 5 for a bad signature, 6 for an update that cannot be used and 7 for too little space. A
// test serves the archive, offers an item for it, then calls DownloadNow or drives Retry and
// Later. An offer must exist before a download, and configuring again drops the state of the run
// before.
std::string Bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        // The quotient shifts the pattern every 251 bytes, so blocks of 256 differ: index 0 gives
        // 0, while index 256 gives 1792 + 1, which is 1 after masking. A block written at the
        // wrong place would show.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

class ProgramUpdatesDownloadTest : public ::testing::Test, protected ProgramUpdatesTestSupport::UpdateTest {
protected:
    void SetUp() override { Configure(); }

    // Offers a release whose feed entry is the item, changed as given.
    void OfferItem(FeedItem item)
    {
        ServeFeed(Appcast({item}));
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(CheckNow(), 1) << ProgramUpdates::FailureText();
    }

    // What the last run's installer leaves, shown as at a start.
    void FailedInstallation()
    {
        // The temporary stream creates an empty file and closes it at once; its presence is the
        // whole message.
        std::ofstream {WorkFolder() + "/install-failed"};
        ProgramUpdates::ShowInstallFailure();
    }

    // Length and signature are computed from the bytes, so the item is valid until a test changes
    // a field.
    FeedItem ItemFor(const std::string& path, const std::string& bytes)
    {
        return ProgramUpdatesTestSupport::Item(
            "1.0.1129", server_.Url(path), static_cast<std::int64_t>(bytes.size()), key_.Sign(bytes));
    }
};

TEST_F(ProgramUpdatesDownloadTest, AVerifiedArchiveIsKeptReady)
{
    // Two and a half MiB, so that whole steps of 1 MiB and a shorter last one both occur.
    const std::string bytes = Bytes(5 * Mebibyte / 2);
    const Tamsel::UpdateRelease release = Offer("/files/update.zip", bytes);
    std::vector<std::int64_t> progress;
    ProgramUpdates::Subscribe([&progress] {
        const std::int64_t received = ProgramUpdates::DownloadedBytes();
        // Subscribers are also called when no new bytes have arrived, so zero and repeated counts
        // are left out.
        if (received > 0 && (progress.empty() || progress.back() != received)) {
            progress.push_back(received);
        }
    });

    EXPECT_EQ(DownloadNow(), 3);
    const auto prepared = ProgramUpdates::PreparedUpdate();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->Item, release);
    EXPECT_EQ(std::filesystem::path(prepared->File).parent_path(), WorkFolder());
    EXPECT_TRUE(std::regex_match(std::filesystem::path(prepared->File).filename().string(),
        std::regex("update-[0-9a-f]{32}\\.zip")));
    EXPECT_EQ(TempFolder::Read(prepared->File), bytes);
    EXPECT_EQ(ProgramUpdates::TotalBytes(), static_cast<std::int64_t>(bytes.size()));
    // Room for three times the archive is asked for, here 7,864,320 bytes for 2,621,440.
    EXPECT_EQ(ProgramUpdates::NeededBytes(), 3 * static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(ProgramUpdates::DownloadedBytes(), static_cast<std::int64_t>(bytes.size()));
    // At most once per MiB, and once at the end.
    ASSERT_GE(progress.size(), 2U);
    EXPECT_LE(progress.size(), 3U);
    EXPECT_EQ(progress.back(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_GE(progress.front(), Mebibyte);
    // The bound leaves out the last step, which may be shorter: reports at 1, 2 and 2.5 MiB would
    // be in order.
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_GE(progress[i] - progress[i - 1], Mebibyte);
    }
    EXPECT_EQ(*ProgramUpdates::VerifiedBytes(*prepared), std::vector<unsigned char>(bytes.begin(), bytes.end()));

    // Ready: a second download and a check leave it as it is.
    ProgramUpdates::Download();
    EXPECT_EQ(CheckNow(), 1);
    EXPECT_EQ(ProgramUpdates::State(), 3);
    // One request in all, so the second call to Download fetched nothing.
    EXPECT_EQ(Requests("/files/update.zip"), 1);
}

TEST_F(ProgramUpdatesDownloadTest, ARedirectIsFollowedToTheArchive)
{
    const std::string bytes = Bytes(1000);
    ServeArchive("/files/real.zip", bytes);
    // The feed names only this address; length and signature are those of the archive behind the
    // redirect.
    Serve("/files/moved.zip", [this](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(server_.Url("/files/real.zip"));
    });
    OfferItem(ItemFor("/files/moved.zip", bytes));
    EXPECT_EQ(DownloadNow(), 3);
    EXPECT_EQ(TempFolder::Read(ProgramUpdates::PreparedUpdate()->File), bytes);
}

TEST_F(ProgramUpdatesDownloadTest, AnArchiveThatDiffersFromItsReleaseLeavesNoFile)
{
    const std::string bytes = Bytes(200'000);
    // A chunked answer has no Content-Length, so a wrong size can only be noticed by counting what
    // arrives. The body is copied into both lambdas because the provider runs after the handler
    // has returned.
    const auto chunked = [](std::string body) {
        return [body](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/zip", [body](std::size_t, httplib::DataSink& sink) {
                sink.write(body.data(), body.size());
                sink.done();
                return true;
            });
        };
    };
    const struct {
        const char* name;
        std::int64_t length;  // in the feed
        std::string signature;
        // Null means that the unchanged archive is served in the ordinary way.
        Handler serve;
        int state;
    } rows[] = {
        {"content length one byte more", static_cast<std::int64_t>(bytes.size()) + 1, key_.Sign(bytes), nullptr, 6},
        {"content length one byte less", static_cast<std::int64_t>(bytes.size()) - 1, key_.Sign(bytes), nullptr, 6},
        {"truncated body", static_cast<std::int64_t>(bytes.size()), key_.Sign(bytes), chunked(bytes.substr(1000)), 6},
        {"longer body", static_cast<std::int64_t>(bytes.size()), key_.Sign(bytes), chunked(bytes + "x"), 6},
        {"wrong signature", static_cast<std::int64_t>(bytes.size()), key_.Sign(bytes + "x"), nullptr, 5},
        {"no Base64 signature", static_cast<std::int64_t>(bytes.size()), "%%%", nullptr, 5},
        {"status 404", static_cast<std::int64_t>(bytes.size()), key_.Sign(bytes),
            [](const httplib::Request&, httplib::Response& response) { response.status = 404; }, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Configure();
        if (row.serve) {
            Serve("/files/update.zip", row.serve);
        } else {
            ServeArchive("/files/update.zip", bytes);
        }
        FeedItem item = ItemFor("/files/update.zip", bytes);
        item.length = row.length;
        item.signature = row.signature;
        OfferItem(item);
        EXPECT_EQ(DownloadNow(), row.state);
        EXPECT_FALSE(ProgramUpdates::PreparedUpdate());
        // Even a download that was fully written before it was refused may leave nothing in the
        // work folder.
        EXPECT_TRUE(WorkFiles().empty());
    }
    // This is the text of the last row, so the 404 has to stay last in the table.
    EXPECT_EQ(ProgramUpdates::FailureText(),
        "Сервер 127.0.0.1 отклонил запрос. Повторите позже. Если ошибка повторится, обратитесь в поддержку.");
}

TEST_F(ProgramUpdatesDownloadTest, ADownloadOfAReplacedStateStopsAndTouchesNothing)
{
    const std::string bytes = Bytes(100'000);
    // Both flags are shared between the server's thread and the test's, hence atomic.
    std::atomic<bool> started = false;
    std::atomic<bool> released = false;
    Serve("/files/slow.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/zip", [&](std::size_t, httplib::DataSink& sink) {
            // The provider is called again and again until it is done. The exchange gives the old
            // value, so the 1000 bytes are sent on the first call only.
            if (!started.exchange(true)) {
                sink.write(bytes.data(), 1000);
            }
            if (released) {
                sink.done();
            } else {
                // Keeps the answer open without spinning while the test has not released it.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return true;
        });
    });
    OfferItem(ItemFor("/files/slow.zip", bytes));
    ProgramUpdates::Download();
    // Waits until the partial file exists; otherwise the later check for an empty folder would
    // prove nothing.
    ASSERT_TRUE(ui_.PumpUntil([&] { return started && !WorkFiles().empty(); }));

    Configure();
    // The server is still holding the answer open here, so the file goes because the state was
    // replaced, not because the body ended.
    EXPECT_TRUE(ui_.PumpUntil([this] { return WorkFiles().empty(); }, std::chrono::seconds(10)));
    // Lets the provider finish while the locals it refers to still exist.
    released = true;
    // Gives a late report of the old download time to arrive before the new state is checked.
    ui_.PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(ProgramUpdates::State(), 0);
    EXPECT_EQ(ProgramUpdates::FailureText(), "Нет подключения к интернету. Подключитесь и повторите.");
    EXPECT_EQ(ProgramUpdates::DownloadedBytes(), 0);
}

TEST_F(ProgramUpdatesDownloadTest, AReleaseThatCanNotBeAnUpdateIsNeverRequested)
{
    const struct {
        const char* name;
        std::int64_t length;
        std::string path;
        // In place of the test server's address before the path, when given.
        std::string origin;
        int state;
    } rows[] = {
        {"empty", 0, "/files/a.zip", "", 6},
        {"600 MiB", 600 * Mebibyte, "/files/b.zip", "", 6},
        {"plain HTTP", 1000, "/files/c.zip", "http://127.0.0.1:" + std::to_string(server_.Port()), 6},
        // Absolute, without a host.
        {"a file address", 1000, "/files/d.zip", "file://", 6},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Configure();
        // The cap keeps the 600 MiB row from building such an archive; only the feed claims that
        // length.
        ServeArchive(row.path, Bytes(static_cast<std::size_t>(std::min<std::int64_t>(row.length, 1000))));
        FeedItem item = ItemFor(row.path, Bytes(1000));
        item.length = row.length;
        if (!row.origin.empty()) {
            item.url = row.origin + row.path;
        }
        // The check still offers these releases; they are turned down when the download is asked
        // for.
        OfferItem(item);
        EXPECT_EQ(DownloadNow(), row.state);
        EXPECT_EQ(Requests(row.path), 0);
        EXPECT_TRUE(WorkFiles().empty());
    }
}

TEST_F(ProgramUpdatesDownloadTest, TooLittleSpaceStopsBeforeTheDownload)
{
    Tamsel::UpdateSetup setup = TestSetup();
    std::vector<std::string> asked;
    // Reports 100 MiB free everywhere and notes which folders were asked about.
    setup.freeSpace = [&asked](const std::string& path) {
        asked.push_back(path);
        return 100 * Mebibyte;
    };
    ProgramUpdates::Configure(setup);
    FeedItem item = ItemFor("/files/big.zip", "");
    item.length = 40 * Mebibyte;
    OfferItem(item);
    EXPECT_EQ(DownloadNow(), 7);
    // Three times 40 MiB is 120 MiB, more than the 100 MiB reported.
    EXPECT_EQ(ProgramUpdates::NeededBytes(), 120 * Mebibyte);
    // Both the work folder and the program's folder need the room, and they are asked in this
    // order.
    EXPECT_EQ(asked, (std::vector<std::string> {WorkFolder(), folder_.Path("program")}));
    EXPECT_EQ(Requests("/files/big.zip"), 0);
}

TEST_F(ProgramUpdatesDownloadTest, AWorkFolderBehindALinkIsRefused)
{
    const std::string elsewhere = folder_.Folder("elsewhere");
    folder_.Link("linked", elsewhere);
    Tamsel::UpdateSetup setup = TestSetup();
    // The link is a parent of the work folder, not the folder itself, and "work" does not exist
    // yet.
    setup.workFolder = folder_.Path("linked/work");
    ProgramUpdates::Configure(setup);
    const std::string before = ProgramUpdates::FailureText();
    FeedItem item = ItemFor("/files/update.zip", Bytes(10));
    OfferItem(item);
    EXPECT_EQ(DownloadNow(), 4);
    // The refusal sets state 4 but leaves the failure text as it was.
    EXPECT_EQ(ProgramUpdates::FailureText(), before);
    // Nothing may be created through the link, not even the empty folder.
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/work"));
}

TEST_F(ProgramUpdatesDownloadTest, LaterAndRetryLeadBackToWhatIsThere)
{
    // 7 → Later → 1; Retry downloads again.
    Tamsel::UpdateSetup setup = TestSetup();
    // Shared with the hook, so the test can change the free space after the setup has been handed
    // over.
    auto space = std::make_shared<std::int64_t>(0);
    setup.freeSpace = [space](const std::string&) { return *space; };
    ProgramUpdates::Configure(setup);
    const std::string bytes = Bytes(1000);
    Offer("/files/update.zip", bytes);
    EXPECT_EQ(DownloadNow(), 7);
    ProgramUpdates::Later();
    EXPECT_EQ(ProgramUpdates::State(), 1);
    *space = 1 << 20;
    // The 1,048,576 bytes now free cover the 3000 needed for an archive of 1000.
    ProgramUpdates::Retry();
    EXPECT_TRUE(ui_.PumpUntil([] { return ProgramUpdates::State() == 3; }));

    // 6 from a failed installation, with the archive still there → 3.
    FailedInstallation();
    ASSERT_EQ(ProgramUpdates::State(), 6);
    ProgramUpdates::Later();
    EXPECT_EQ(ProgramUpdates::State(), 3);
    FailedInstallation();
    ProgramUpdates::Retry();
    // Checked without pumping: with the archive still there, Retry returns to ready at once
    // instead of downloading again.
    EXPECT_EQ(ProgramUpdates::State(), 3);

    // Without the archive, 6 goes back to the offer.
    std::filesystem::remove(ProgramUpdates::PreparedUpdate()->File);
    // The marker brings back state 6, but this time there is no file to return to.
    FailedInstallation();
    ProgramUpdates::Later();
    EXPECT_EQ(ProgramUpdates::State(), 1);
    // Any other state is left as it is.
    ProgramUpdates::Later();
    EXPECT_EQ(ProgramUpdates::State(), 1);
}

TEST_F(ProgramUpdatesDownloadTest, AfterAnInvalidUpdateLaterGoesBackToTheOffer)
{
    FeedItem item = ItemFor("/files/update.zip", Bytes(10));
    // A length of zero is refused before anything is fetched, so Later finds no archive and falls
    // back to the offer.
    item.length = 0;
    OfferItem(item);
    EXPECT_EQ(DownloadNow(), 6);
    ProgramUpdates::Later();
    EXPECT_EQ(ProgramUpdates::State(), 1);
}

TEST_F(ProgramUpdatesDownloadTest, RetryWithoutAnOfferChecksThenDownloads)
{
    const std::string bytes = Bytes(1000);
    ServeArchive("/files/update.zip", bytes);
    ServeFeed(Appcast({ItemFor("/files/update.zip", bytes)}));
    // Nothing has been checked yet, so this one call has to fetch the feed, take the offer and
    // download it.
    ProgramUpdates::Retry();
    EXPECT_TRUE(ui_.PumpUntil([] { return ProgramUpdates::State() == 3; })) << ProgramUpdates::State();
    // The offer just found is used directly, without a second check.
    EXPECT_EQ(Requests(FeedPath), 1);
}

}
