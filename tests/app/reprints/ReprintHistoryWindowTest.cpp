// The reprint history's opening offscreen: the journal read on a worker, an opening asked for
// meanwhile ignored, the reading flag cleared however the read ends, and with a workspace pool the
// codes printed at the other computers listed, or the message when the workspace cannot be asked.
#include "../DialogTestSupport.h"
#include "../PrintEntryTestSupport.h"
#include "../../appcore/CodeStoreTestSupport.h"
#include "../../appcore/PoolStandIn.h"

#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "appcore/reprints/ReprintDocs.h"
#include "rendering/session/TextShaper.h"
#include "reprints/ReprintHistoryWindow.h"
#include "support/ShippedPolicy.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace ReprintHistoryWindowTests {

class NoReprintJournal final : public Tamsel::ReprintJournal {
public:
    void Remember(const std::string&, const std::string&, const std::string&, std::int32_t,
        std::span<const Tamsel::ReprintZiver>) override
    {
    }
};

// The members are wired to one another by reference, so their order matters: documents needs codes
// and journal, entry needs stage, and history needs them all. They are built from top to bottom
// and destroyed in reverse.
class ReprintHistoryWindowTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        TestSupport::InstallShippedPolicy();
    }
    void TearDown() override
    {
        if (Tamsel::DialogWindow* open = Open("reprint")) {
            open->close();
        }
        // Runs pending deleteLater calls now, while the fixture's members still exist. TearDown
        // comes before the members are destroyed, so a closed window cannot outlive what it refers
        // to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CodeStoreTests::StoreFixture codes;
    NoReprintJournal journal;
    Tamsel::ReprintDocs documents {codes.vault, journal};
    PrintEntryTestSupport::Stage stage;
    Tamsel::PrintEntry entry {context, stage.Wiring()};
    Tamsel::ReprintHistoryWindow history {context,
        {.Codes = codes.store,
            .Documents = documents,
            .Entry = entry,
            .Settings = stage.settings.store,
            .Catalog = stage.catalog,
            .Shaper = std::make_shared<Tamsel::TextShaper>()}};
};

TEST_F(ReprintHistoryWindowTest, AnOpeningWhileTheJournalIsReadDoesNothingAndAFailedReadLeavesTheNextOneFree)
{
    // The text breaks off after the first key, so it is no complete JSON and the read has to fail.
    codes.Plain("{\"version\": ");
    // Declared outside the block because the task must outlive the lock: it can only end after the
    // store is released.
    QCoro::Task<> first;
    {
        // The worker waits for the store while the test holds it.
        const auto held = codes.store.Lock();
        first = history.Show(&editor);
        EXPECT_TRUE(history.Reading());
        const QCoro::Task<> second = history.Show(&editor);
        EXPECT_TRUE(second.isReady()) << "the second opening ends at once";
    }
    // The lock was released at the end of the block, so the worker now gets to the unreadable
    // store and its failure comes out through the first task.
    EXPECT_NE(DialogTestSupport::FailureOf(std::move(first)), nullptr) << "the store cannot be read";
    EXPECT_FALSE(history.Reading()) << "cleared on the failure too";
    EXPECT_EQ(Open("reprint"), nullptr);

    // With the file gone there is nothing left to fail on, and the next opening shows the window
    // with its empty title.
    std::filesystem::remove(codes.store.Path());
    QCoro::Task<> again = history.Show(&editor);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("reprint") != nullptr; }, 5000));
    EXPECT_FALSE(history.Reading());
    // A null and an empty QString compare equal, so this asks for a title that has text.
    EXPECT_NE(Text(*Open("reprint"), "reprint.empty.title"), QString());
    Open("reprint")->close();
    EXPECT_TRUE(DialogTestSupport::Completes(again));
}

TEST_F(ReprintHistoryWindowTest, AStoreSharingThePoolListsTheCodesPrintedElsewhereOrSaysTheWorkspaceCannotBeReached)
{
    const WorkspaceTests::DefaultPoolScope restore;
    WorkspaceTests::PoolStandIn service;
    WorkspaceTests::WorkspaceStandIn standIn {service.Operations()};
    standIn.devices["dev-b"] = {};
    Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    codes.store.SelectOrganisation("7707083893");
    // The window's reading ends before the test's store does: the pool may use it without owning it.
    const auto pool = std::make_shared<Tamsel::HonestPool>(std::shared_ptr<const Tamsel::HonestCodeStore>(std::shared_ptr<void>(), &codes.store),
        Tamsel::WorkspaceClient::Services {
            [] { return std::optional<Orvane::Core::Json>(Orvane::Core::Json {{"deviceId", "dev-b"}, {"fingerprint", "fp-b"}, {"name", "PC-b"}}); },
            {}});
    Tamsel::HonestPool::ReplaceDefault(pool);
    pool->Synchronize(true, {});
    ASSERT_TRUE(codes.store.Pooled());
    // Builds one record as the service would list it. The key goes in as a digest made with the
    // workspace's salt, not as plain text.
    const auto printed = [&](std::string key, std::string computer, std::string station) {
        return nlohmann::json {{"k", Tamsel::HonestCodeStore::PoolDigest(WorkspaceTests::WorkspaceOffer().salt, key)},
            {"g", CodeStoreTests::StoreGtin}, {"at", 1'772'442'000'000LL}, {"computer", std::move(computer)}, {"station", std::move(station)},
            {"serial", "QX7"}};
    };
    // Two records that differ in station: the first comes from another one, the second carries
    // this pool client's own station. Only the first may appear, so the list has reprint.job.0 and
    // no reprint.job.1.
    service.printed = {printed("one", "Касса-2", "another-station"), printed("two", "PC-b", pool->Client().Station())};

    QCoro::Task<> shown = history.Show(&editor);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("reprint") != nullptr; }, 10'000));
    Tamsel::DialogWindow& window = *Open("reprint");
    EXPECT_EQ(Text(window, "reprint.label.1.computer"), QStringLiteral("Касса-2"));
    EXPECT_EQ(Text(window, "reprint.label.1.code"), QStringLiteral("QX7"));
    EXPECT_EQ(window.findChild<QWidget*>("reprint.job.1"), nullptr) << "this computer's own print is not shared";
    window.close();
    EXPECT_TRUE(DialogTestSupport::Completes(shown));

    standIn.broken = WorkspaceTests::WorkspaceStandIn::Broken::NotJson;
    QCoro::Task<> unreachable = history.Show(&editor);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 10'000));
    Tamsel::DialogWindow& message = *Open("message");
    EXPECT_EQ(message.windowTitle(), QStringLiteral("Повторная печать"));
    EXPECT_EQ(Text(message, "message.text"),
        QStringLiteral("Нет связи с сервером истории печати. Проверьте подключение к сети и откройте историю снова."));
    EXPECT_EQ(Open("reprint"), nullptr) << "no journal of its own to show instead";
    message.close();
    EXPECT_TRUE(DialogTestSupport::Completes(unreachable));
    // The path that ends in a message must clear the flag too, otherwise each later opening would
    // be ignored.
    EXPECT_FALSE(history.Reading());
}

}
