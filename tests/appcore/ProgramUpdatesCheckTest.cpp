// The update check against a feed served over HTTPS: what is offered, and what a failed check says.
#include "ProgramUpdatesTestSupport.h"

#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ProgramUpdatesTestSupport::Appcast;
using ProgramUpdatesTestSupport::FeedItem;
using Tamsel::ProgramUpdates;

// Serves a signed feed from a local HTTPS server or a folder, runs a check and reads the outcome
// through the static functions of ProgramUpdates. A check gives 1 for an offer, 0 when nothing
// newer is listed and 2 for a failure, whose reason is then in FailureText. SetUp configures the
// standard test setup; a test that needs another one changes a copy and configures again before it
// checks. CheckNow hands back the result directly, while CheckAtStart and CheckThenDownload report
// only through the state, so those tests pump the UI loop until it changes.
class ProgramUpdatesCheckTest : public ::testing::Test, protected ProgramUpdatesTestSupport::UpdateTest {
protected:
    void SetUp() override { Configure(); }

    // The length and signature fit no served archive, which does not matter here because these
    // tests end at the check.
    FeedItem Item(const std::string& version, const std::string& os = "") const
    {
        FeedItem item = ProgramUpdatesTestSupport::Item(version, server_.Url("/files/" + version + ".zip"), 10, "c2lnbmVk");
        item.os = os;
        return item;
    }
};

TEST_F(ProgramUpdatesCheckTest, OffersTheGreatestNewerRelease)
{
    // The greatest version stands in the middle, so taking the first or the last entry would fail.
    const std::string feed = Appcast({Item("1.0.1129"), Item("1.0.1131"), Item("1.0.1130")});
    ServeFeed(feed);
    std::string version;
    // Replaces only the feed's handler so that the query can be read; the signature served by
    // ServeFeed stays and still fits, as the body is the same.
    Serve(FeedPath, [&version, feed](const httplib::Request& request, httplib::Response& response) {
        version = request.get_param_value("version");
        response.set_content(feed, "application/rss+xml");
    });
    int changes = 0;
    ProgramUpdates::Subscribe([&changes] { ++changes; });

    EXPECT_EQ(CheckNow(), 1);
    EXPECT_EQ(version, "1.0.1128");
    EXPECT_EQ(ProgramUpdates::State(), 1);
    // Stops the test here if there is no offer, since the next lines dereference it.
    ASSERT_TRUE(ProgramUpdates::Offered());
    EXPECT_EQ(ProgramUpdates::Offered()->Version, "1.0.1131");
    EXPECT_EQ(ProgramUpdates::Offered()->Url, server_.Url("/files/1.0.1131.zip"));
    // At least one notice is required; how many a check sends is left open.
    EXPECT_GE(changes, 1);
}

TEST_F(ProgramUpdatesCheckTest, DropsUnsignedForeignAndOlderReleases)
{
    FeedItem unsigned_ = Item("1.0.1140");
    unsigned_.signature.clear();
    // Only the last entry can win: the first has no signature, the second is for another system
    // and 1.0.1127 is older. 1.1.1128 loses to 1.0.1129, so a greater second number does not
    // outweigh the last one. "Linux" shows that the system's name is matched without regard to
    // case.
    ServeFeed(Appcast({unsigned_, Item("1.0.1141", "windows"), Item("1.1.1128"), Item("1.0.1127"), Item("1.0.1129", "Linux")}));
    EXPECT_EQ(CheckNow(), 1);
    ASSERT_TRUE(ProgramUpdates::Offered());
    EXPECT_EQ(ProgramUpdates::Offered()->Version, "1.0.1129");

    ServeFeed(Appcast({unsigned_, Item("1.0.1141", "windows"), Item("1.0.1128")}));
    // A later check without a usable entry withdraws the earlier offer and takes the state from 1
    // back to 0.
    EXPECT_EQ(CheckNow(), 0);
    EXPECT_EQ(ProgramUpdates::State(), 0);
    EXPECT_FALSE(ProgramUpdates::Offered());
}

TEST_F(ProgramUpdatesCheckTest, AFeedAtAFileAddressIsReadFromTheFile)
{
    const std::string feed = Appcast({Item("1.0.1129")});
    folder_.Write("feed dir/linux/appcast.xml", feed);
    folder_.Write("feed dir/linux/appcast.xml.signature", key_.Sign(feed));
    Tamsel::UpdateSetup setup = TestSetup();
    // The source is the folder above "linux", and %20 has to be decoded to reach "feed dir" on
    // disk.
    setup.source = "file://" + folder_.Path("feed%20dir");
    ProgramUpdates::Configure(setup);
    EXPECT_EQ(CheckNow(), 1) << ProgramUpdates::FailureText();
    EXPECT_EQ(ProgramUpdates::Offered()->Version, "1.0.1129");

    // The feed itself is still readable, so the failure comes from the missing signature alone.
    std::filesystem::remove(folder_.Path("feed dir/linux/appcast.xml.signature"));
    EXPECT_EQ(CheckNow(), 2);
    EXPECT_EQ(ProgramUpdates::FailureText(),
        "Соединение с сервером updates.ziver-quorin.ru прервалось. Повторите. Если ошибка повторится, проверьте работу VPN "
        "или прокси.");
}

TEST_F(ProgramUpdatesCheckTest, AnUnverifiedOrOverlongFeedGivesTheIncompleteListText)
{
    const std::string incomplete = "Сервер 127.0.0.1 прислал неполный список обновлений. Повторите позже.";
    const std::string feed = Appcast({Item("1.0.1129")});
    TestSigningKey stranger;
    // Each row spoils one thing. The broken XML and the overlong feed carry valid signatures, so
    // it is not the signature that refuses them; 1'048'577 bytes is 1024 × 1024 plus one, the
    // smallest size over the limit.
    const struct {
        const char* name;
        std::string feed;
        std::string signature;
    } rows[] = {
        {"another key", feed, stranger.Sign(feed)},
        {"another feed", feed, key_.Sign(feed + " ")},
        {"no Base64", feed, "not base64!"},
        {"not XML", "<rss><channel>", key_.Sign("<rss><channel>")},
        {"over 1 MiB", std::string(1'048'577, ' '), key_.Sign(std::string(1'048'577, ' '))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row from a fresh state, so an offer or text of the row before cannot answer
        // for this one.
        Configure();
        ServeFeed(row.feed, row.signature);
        EXPECT_EQ(CheckNow(), 2);
        EXPECT_EQ(ProgramUpdates::FailureText(), incomplete);
        EXPECT_FALSE(ProgramUpdates::Offered());
    }
}

TEST_F(ProgramUpdatesCheckTest, AServerStatusGivesItsText)
{
    const struct {
        int status;
        std::string text;
    } rows[] = {
        {503, "Сервер 127.0.0.1 временно не работает. Повторите через несколько минут."},
        {404, "Сервер 127.0.0.1 отклонил запрос. Повторите позже. Если ошибка повторится, обратитесь в поддержку."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        // The status is copied into the handler, which stays registered after the loop has moved
        // on to the next row.
        Serve(FeedPath, [status = row.status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
        });
        EXPECT_EQ(CheckNow(), 2);
        EXPECT_EQ(ProgramUpdates::FailureText(), row.text);
    }
    // The signature is a download of its own: a refused one says so too.
    ServeFeed(Appcast({Item("1.0.1129")}));
    // The feed is served properly again by now; only its signature is refused, and the text is the
    // one for a 503 on the feed.
    Serve(FeedPath + ".signature", [](const httplib::Request&, httplib::Response& response) { response.status = 503; });
    EXPECT_EQ(CheckNow(), 2);
    EXPECT_EQ(ProgramUpdates::FailureText(), rows[0].text);
}

TEST_F(ProgramUpdatesCheckTest, AnUnknownServerIsNamedInTheText)
{
    Tamsel::UpdateSetup setup = TestSetup();
    // The top-level domain "invalid" is reserved and never resolves, so the lookup fails on every
    // machine.
    setup.source = "https://updates.invalid/updates";
    ProgramUpdates::Configure(setup);
    EXPECT_EQ(CheckNow(), 2);
    EXPECT_EQ(ProgramUpdates::FailureText(),
        "Не удалось найти сервер updates.invalid. Проверьте подключение к интернету. Если включён VPN, проверьте его "
        "работу.");
    // A failed plain check leaves the state at 0; only the result and the text tell of it.
    EXPECT_EQ(ProgramUpdates::State(), 0);
}

TEST_F(ProgramUpdatesCheckTest, AnUntrustedServerGivesTheSecureConnectionText)
{
    Tamsel::UpdateSetup setup = TestSetup();
    // The client trusts an authority that did not issue the server's certificate, while the feed
    // itself is in order.
    setup.certificateAuthorities = server_.StrangerAuthorityFile();
    ProgramUpdates::Configure(setup);
    ServeFeed(Appcast({Item("1.0.1129")}));
    EXPECT_EQ(CheckNow(), 2);
    // A search that may start only at position 0 is a prefix test; the rest of the text is left
    // open.
    EXPECT_EQ(ProgramUpdates::FailureText().rfind("Не удалось установить защищённое соединение с сервером 127.0.0.1.", 0), 0U)
        << ProgramUpdates::FailureText();
    // The connection fails in the handshake, before a request could be sent.
    EXPECT_EQ(Requests(FeedPath), 0);
}

TEST_F(ProgramUpdatesCheckTest, WithoutASourceTheCheckFailsAtOnce)
{
    Tamsel::UpdateSetup setup = TestSetup();
    setup.source.clear();
    ProgramUpdates::Configure(setup);
    std::optional<int> result;
    // The callback has run by the time Check returns, since nothing is pumped before the result is
    // compared.
    ProgramUpdates::Check([&result](int given) { result = given; });
    EXPECT_EQ(result, 2);
}

TEST_F(ProgramUpdatesCheckTest, CheckThenDownloadMarksAFailedCheck)
{
    Serve(FeedPath, [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
    ProgramUpdates::CheckThenDownload();
    // Unlike a plain check, this one leaves a failure in the state, as 4. A 500 gives the same
    // text as a 503.
    EXPECT_TRUE(ui_.PumpUntil([] { return ProgramUpdates::State() == 4; }));
    EXPECT_EQ(ProgramUpdates::FailureText(), "Сервер 127.0.0.1 временно не работает. Повторите через несколько минут.");
}

TEST_F(ProgramUpdatesCheckTest, CheckAtStartWaitsThreeSecondsAndRunsOnce)
{
    std::vector<std::chrono::milliseconds> waits;
    std::mutex waitsLock;
    Tamsel::UpdateSetup setup = TestSetup();
    // Notes the requested time instead of sleeping. The lock is there because the hook may be
    // called from another thread than the test's.
    setup.wait = [&](std::chrono::milliseconds time) {
        std::lock_guard guard(waitsLock);
        waits.push_back(time);
    };
    ProgramUpdates::Configure(setup);
    ServeFeed(Appcast({Item("1.0.1129")}));

    ProgramUpdates::CheckAtStart();
    EXPECT_TRUE(ui_.PumpUntil([] { return ProgramUpdates::State() == 1; }));
    ProgramUpdates::CheckAtStart();
    // The condition is never true, so the loop is pumped for the full 300 ms, which gives an
    // unwanted second check time to reach the server.
    EXPECT_FALSE(ui_.PumpUntil([] { return false; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(Requests(FeedPath), 1);
    std::lock_guard guard(waitsLock);
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds> {std::chrono::seconds(3)}));
}

TEST_F(ProgramUpdatesCheckTest, CheckAtStartChecksNothingWhenAutomaticChecksAreOff)
{
    ServeFeed(Appcast({Item("1.0.1129")}));
    ProgramUpdates::SetAutoCheck(false);
    Tamsel::UpdateSetup setup = TestSetup();
    // Returns at once, so a check that did start would be seen within the 300 ms below, not after
    // three seconds.
    setup.wait = [](std::chrono::milliseconds) {};
    ProgramUpdates::Configure(setup);
    ProgramUpdates::CheckAtStart();
    EXPECT_FALSE(ui_.PumpUntil([] { return false; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(Requests(FeedPath), 0);
    // Turned on again so that the setting does not outlast this test.
    ProgramUpdates::SetAutoCheck(true);
}

TEST_F(ProgramUpdatesCheckTest, CheckAtStartDoesNothingWhereUpdatesWereNeverSetUp)
{
    ServeFeed(Appcast({Item("1.0.1129")}));
    // Opens a new set of services in which the configuration made by SetUp does not exist.
    const Orvane::Core::ScopedServices fresh;
    ProgramUpdates::CheckAtStart();
    EXPECT_FALSE(ui_.PumpUntil([] { return false; }, std::chrono::milliseconds(300)));
    EXPECT_EQ(Requests(FeedPath), 0);
    // The start check passes over the missing setup in silence, but an explicit check without it
    // is an error.
    EXPECT_THROW(ProgramUpdates::Check(), Tamsel::InvalidOperationError);
}

}
