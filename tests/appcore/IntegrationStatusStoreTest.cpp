// The connection status files: which keys are taken and in which file, damage counting as no
// entries, the written order and form, and links refused.
#include "appcore/integrations/IntegrationStatusStore.h"

#include "core/services/TamselError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::IntegrationStatus;
using Tamsel::IntegrationStatusStore;
using Tamsel::OffsetDateTime;

// The table fixes what follows a service's name: a tilde and one to twenty ASCII digits, with
// nothing after them. Twenty nines are taken although that number does not fit in 64 bits, so the
// suffix counts as a row of digits, not as a parsed value. Case matters, and a digit of another
// script is refused.
TEST(IntegrationStatusStore, KnownKeysAreRegisteredServicesAndTheirNumberedAccounts)
{
    for (const auto& [key, known] : std::vector<std::pair<std::string, bool>> {{"honest-sign", true},
             {"honest-sign~1", true}, {"honest-sign~" + std::string(20, '9'), true}, {"honest-sign~", false},
             {"honest-sign~" + std::string(21, '9'), false}, {"honest-sign~12a", false}, {"honest-sign~1~2", false},
             {"amazon~1", false}, {"Honest-sign", false}, {"honest-sign~١", false}, {"", false}}) {
        EXPECT_EQ(IntegrationStatusStore::Known(key), known) << key;
    }
}

class StatusStoreFiles : public ::testing::Test {
protected:
    std::string Main(const std::string& content) { return folder.Write("profile/integrations.json", content); }
    // The store is given only the main file's path, so this name has to match the one it works out
    // for the accounts.
    std::string Cabinets(const std::string& content) { return folder.Write("profile/integration-cabinets.json", content); }

    // The folder stands before the store because members are built in the order of declaration and
    // the store's path comes from the folder.
    TempFolder folder;
    IntegrationStatusStore store {folder.Path("profile/integrations.json")};
};

TEST_F(StatusStoreFiles, WrittenEntriesReadBackInTheFileOfTheirKind)
{
    IntegrationStatus status;
    status.Shop = "ООО Ромашка";
    status.Inn = "7707083893";
    status.ExpiresAt = OffsetDateTime::Parse("2030-06-01T10:00:00.0000000+00:00");
    status.Test = true;
    // The offset and the seven decimals show that the moment is kept as given: the file holds
    // 15:00 with +03:00, not 12:00 in UTC.
    status.CheckedAt = OffsetDateTime::Parse("2026-03-20T15:00:00.1234567+03:00");
    store.Write("honest-sign", status);
    // Compact, the members in their order, written as the program's JSON writer escapes.
    EXPECT_EQ(TempFolder::Read(store.Path()),
        R"({"version":1,"services":{"honest-sign":{"shop":"\u041E\u041E\u041E \u0420\u043E\u043C\u0430\u0448\u043A\u0430",)"
        R"("inn":"7707083893","expiresAt":"2030-06-01T10:00:00.0000000\u002B00:00","test":true,)"
        R"("checkedAt":"2026-03-20T15:00:00.1234567\u002B03:00"}}})");
    EXPECT_FALSE(std::filesystem::exists(store.CabinetsPath()));

    IntegrationStatus cabinet;
    // Only the shop is set, so the accounts' file below shows how the defaults are written.
    cabinet.Shop = "Второй";
    store.Write("honest-sign~5", cabinet);
    const auto read = store.Read();
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read.at("honest-sign"), status);
    EXPECT_EQ(read.at("honest-sign~5"), cabinet);
    EXPECT_NE(TempFolder::Read(store.CabinetsPath()).find(R"("expiresAt":null,"test":false,"checkedAt":"0001-01-01T00:00:00.0000000\u002B00:00")"),
        std::string::npos);

    // Writing no status removes the service's entry but keeps the file. The account's entry is in
    // the other file, which is why one entry is still read.
    store.Write("honest-sign", std::nullopt);
    EXPECT_EQ(TempFolder::Read(store.Path()), R"({"version":1,"services":{}})");
    EXPECT_EQ(store.Read().size(), 1U);
}

TEST_F(StatusStoreFiles, DamagedFilesAndMisplacedKeysCountAsNoEntries)
{
    // There is no checkedAt here: an entry without it is still taken and reads back with the
    // smallest date.
    const std::string entry = R"({"shop":"Ш","inn":null,"expiresAt":null,"test":false})";
    // Each row is a whole main file and the number of entries expected from it. The last is valid
    // JSON with a good entry, and only the padding of 262,144 characters sets it apart from the
    // first, so size alone can make a file count as damaged.
    const std::pair<std::string, std::size_t> rows[] {
        {R"({"version":1,"services":{"honest-sign":)" + entry + "}}", 1},
        {R"({"version":2,"services":{"honest-sign":)" + entry + "}}", 0},
        {R"({"version":"1","services":{"honest-sign":)" + entry + "}}", 0},
        {R"({"version":1,"services":{"honest-sign":{"test":"true"}}})", 0},
        {R"({"version":1,"services":{"honest-sign":{"shop":5}}})", 0},
        {R"({"version":1,"services":{"honest-sign~5":)" + entry + R"(,"ozon":)" + entry + R"(,"honest-sign":7}})", 0},
        {R"({"version":1,"services":[]})", 0},
        {R"({"version":1,"services":{"honest-sign":{"a":[[[[[[[[1]]]]]]]]}}})", 0},
        {"{", 0},
        {R"({"version":1,"services":{"honest-sign":)" + entry + R"(},"pad":")" + std::string(262'144, 'x') + "\"}", 0},
    };
    for (const auto& [content, count] : rows) {
        // Cut short because the last row would put over 256 KiB into the trace.
        SCOPED_TRACE(content.substr(0, 80));
        Main(content);
        const auto read = store.Read();
        // This has to stop the test on a wrong count, since at() below throws for a missing key.
        ASSERT_EQ(read.size(), count);
        if (count == 1) {
            EXPECT_EQ(read.at("honest-sign").Shop, "Ш");
            EXPECT_FALSE(read.at("honest-sign").ExpiresAt);
            EXPECT_EQ(read.at("honest-sign").CheckedAt, OffsetDateTime::Smallest());
        }
    }
    // A service's key in the accounts' file is not taken either.
    Cabinets(R"({"version":1,"services":{"honest-sign":)" + entry + "}}");
    // With the main file broken too, an empty result shows that neither file gave an entry.
    Main("{");
    EXPECT_TRUE(store.Read().empty());
    // The next write replaces a damaged file with what it writes.
    store.Write("honest-sign", IntegrationStatus {});
    EXPECT_EQ(store.Read().size(), 1U);
}

TEST_F(StatusStoreFiles, ALinkOnThePathIsRefused)
{
    // The link is the folder, not the file itself, and it leads to a well-formed file. Following
    // it would therefore succeed, and without the failure after Read the test would pass
    // unnoticed.
    TempFolder elsewhere;
    elsewhere.Write("integrations.json", R"({"version":1,"services":{}})");
    folder.Link("profile", elsewhere.Path());
    try {
        store.Read();
        ADD_FAILURE() << "read through a link";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "SYMLINK_REFUSED");
    }
}

}
