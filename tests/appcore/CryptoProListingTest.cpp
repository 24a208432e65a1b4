// certmgr's listing read into certificates: blocks and separators, the owner's common name, the
// taxpayer number with its fallback rules, the validity's one layout, the key link and the thumbprint.
#include "appcore/markingsystem/CryptoProSigner.h"

#include "MarkingSystemFixtures.h"

#include <gtest/gtest.h>

namespace {

using Tamsel::CryptoProSigner;
using Tamsel::OffsetDateTime;

// Builds the expected moment with a zero offset, because the listing's times are read as UTC.
OffsetDateTime ListingUtc(int year, unsigned month, unsigned day, int hour, int minute, int second)
{
    using namespace std::chrono;
    const auto instant = sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second);
    return {time_point_cast<OffsetDateTime::Ticks>(instant), minutes(0)};
}

// The same forty digits in both cases: the parser returns them in lower case whichever way the
// listing writes them.
constexpr const char* UpperThumbprint = "A1B2C3D4E5F60718293A4B5C6D7E8F9001122334";
constexpr const char* LowerThumbprint = "a1b2c3d4e5f60718293a4b5c6d7e8f9001122334";

TEST(CryptoProListing, EachSubjectGivesItsOwnerAndTaxpayerNumber)
{
    // An empty inn means that no number is accepted; the certificate itself is still listed.
    struct Row {
        const char* subject;
        const char* owner;
        const char* inn;
    };
    // 7707083893 is a valid legal entity's number, 500100732259 a valid person's; 7707083890 fails the check.
    const Row rows[] {
        {"CN=Иванов Иван, INN=500100732259, C=RU", "Иванов Иван", "500100732259"},
        {R"(C=RU, CN="ООО Ромашка, филиал", INNLE=7707083893)", "ООО Ромашка, филиал", "7707083893"},
        {"O=Без общего имени, C=RU", "Без имени", ""},
        {"CN=, C=RU", "Без имени", ""},
        {"SN=Петров, CN=Петров П., ИНН=500100732259, ИНН ЮЛ=7707083893", "Петров П.", "7707083893"},
        {"CN=Петров, ИНН ЮЛ = \"7707083893\"", "Петров", "7707083893"},
        {"CN=Петров, OID.1.2.643.100.4=7707083893, OID.1.2.643.3.131.1.1=500100732259", "Петров", "7707083893"},
        {"CN=Петров, 1.2.643.3.131.1.1=500100732259", "Петров", "500100732259"},
        {"CN=Петров, инн=500100732259", "Петров", "500100732259"},
        // An invalid legal entity's number gives none rather than the person's.
        {"CN=Петров, INNLE=7707083890, INN=500100732259", "Петров", ""},
        {"CN=Петров, INN=500100732250", "Петров", ""},
        // Not an attribute's start: "XCN=" and "XINN=" name nothing.
        {"XCN=Кто-то, XINN=500100732259", "Без имени", ""},
    };
    // The rows fix these rules: a quoted common name keeps its comma, and a missing or empty one
    // gives the placeholder name. A legal entity's number wins over a person's wherever it stands
    // in the subject, and the attribute may be written as a Latin or Russian name or as an OID,
    // with or without the prefix.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.subject);
        const auto found = CryptoProSigner::Parse(MarkingSystemTests::CertificateBlock(1, row.subject, LowerThumbprint));
        // A bad number or a missing name must not drop the certificate, so there is one result for
        // every row.
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].Owner, row.owner);
        EXPECT_EQ(found[0].Inn, row.inn);
    }
}

TEST(CryptoProListing, ValidityKeyAndThumbprintAreReadByTheirRules)
{
    // Each row tests two unrelated fields, the end of validity and the key link, so that one block
    // covers both.
    struct Row {
        const char* notAfter;
        const char* key;
        OffsetDateTime expected;
        bool hasKey;
    };
    // Only day/month/year with two-digit parts and a single space is read, and the UTC suffix may
    // be missing. The year-first layout, the single digits, the impossible 31 February and the
    // double space all give the smallest date. The key words are matched with case: "Yes" and
    // "Есть" count, while "yes" in the last row does not.
    const Row rows[] {
        {"31/12/2027 23:59:59 UTC", "Yes", ListingUtc(2027, 12, 31, 23, 59, 59), true},
        {"01/02/2030 08:15:00", "Есть", ListingUtc(2030, 2, 1, 8, 15, 0), true},
        {"2030-02-01 08:15:00", "No", OffsetDateTime::Smallest(), false},
        {"1/2/2030 08:15:00 UTC", "no", OffsetDateTime::Smallest(), false},
        {"31/02/2030 08:15:00 UTC", "Нет", OffsetDateTime::Smallest(), false},
        {"01/02/2030  08:15:00 UTC", "yes", OffsetDateTime::Smallest(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.notAfter);
        const auto found = CryptoProSigner::Parse(MarkingSystemTests::CertificateBlock(1, "CN=A", UpperThumbprint, row.notAfter, row.key));
        ASSERT_EQ(found.size(), 1U);
        // An unreadable date becomes the smallest value, which sorts as long expired, instead of
        // failing the whole listing.
        EXPECT_EQ(found[0].NotAfter, row.expected);
        EXPECT_EQ(found[0].HasKey, row.hasKey);
        // The block was written with the upper-case thumbprint, so this checks the change of case
        // in every row.
        EXPECT_EQ(found[0].Thumbprint, LowerThumbprint);
    }
}

TEST(CryptoProListing, BlocksAreSplitAtSeparatorsAndNeedAFortyCharacterThumbprint)
{
    using MarkingSystemTests::CertificateBlock;
    // Of the four certificates, the second has 39 thumbprint characters and the third 41, so both
    // are dropped. The separators differ in length and the last block has only a subject and a
    // thumbprint. The banner before the first block and the error code after the last have no
    // thumbprint and must add nothing.
    const std::string listing = "Certmgr 1.1 (c) \"Crypto-Pro\", 2007-2024.\nprogram for managing certificates\n" +
        CertificateBlock(1, "CN=Первый", LowerThumbprint) + CertificateBlock(2, "CN=Короткий", std::string(LowerThumbprint).substr(1)) +
        CertificateBlock(3, "CN=Длинный", std::string(LowerThumbprint) + "5") + "==============================================\n" +
        "Subject : CN=Второй\nSHA1 Thumbprint: " + UpperThumbprint + "\n=============================================================================\n[ErrorCode: 0x00000000]\n";
    const auto found = CryptoProSigner::Parse(listing);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0].Owner, "Первый");
    EXPECT_EQ(found[1].Owner, "Второй");
    // A block without validity and key lines is still a certificate, with the smallest date and no
    // key.
    EXPECT_EQ(found[1].NotAfter, OffsetDateTime::Smallest());
    EXPECT_FALSE(found[1].HasKey);

    // Without any separator the whole text is one block: its first thumbprint line counts.
    const std::string russian = std::string("Субъект : CN=Один\nSHA1 отпечаток : ") + LowerThumbprint +
        "\nИстекает : 05/05/2031 05:05:05 UTC\nСсылка на ключ : Есть\nSubject : CN=Другой\n";
    // The Russian labels are read like the English ones. The later Subject line does not replace
    // the owner, because the first match in a block is the one used.
    const auto one = CryptoProSigner::Parse(russian);
    ASSERT_EQ(one.size(), 1U);
    EXPECT_EQ(one[0].Owner, "Один");
    EXPECT_EQ(one[0].NotAfter, ListingUtc(2031, 5, 5, 5, 5, 5));
    EXPECT_TRUE(one[0].HasKey);

    EXPECT_TRUE(CryptoProSigner::Parse("").empty());
    // A subject alone is not enough: without a thumbprint the block gives no certificate.
    EXPECT_TRUE(CryptoProSigner::Parse("Subject : CN=Без отпечатка\n").empty());
}

}
