// The reprint history's opening offscreen: the journal read on a worker, an opening asked for
// meanwhile ignored, and the reading flag cleared however the read ends.
#include "../DialogTestSupport.h"
#include "../PrintEntryTestSupport.h"
#include "../../appcore/CodeStoreTestSupport.h"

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
    codes.Plain("{\"version\": ");
    QCoro::Task<> first;
    {
        // The worker waits for the store while the test holds it.
        const auto held = codes.store.Lock();
        first = history.Show(&editor);
        EXPECT_TRUE(history.Reading());
        const QCoro::Task<> second = history.Show(&editor);
        EXPECT_TRUE(second.isReady()) << "the second opening ends at once";
    }
    EXPECT_NE(DialogTestSupport::FailureOf(std::move(first)), nullptr) << "the store cannot be read";
    EXPECT_FALSE(history.Reading()) << "cleared on the failure too";
    EXPECT_EQ(Open("reprint"), nullptr);

    std::filesystem::remove(codes.store.Path());
    QCoro::Task<> again = history.Show(&editor);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("reprint") != nullptr; }, 5000));
    EXPECT_FALSE(history.Reading());
    EXPECT_NE(Text(*Open("reprint"), "reprint.empty.title"), QString());
    Open("reprint")->close();
    EXPECT_TRUE(DialogTestSupport::Completes(again));
}

}
