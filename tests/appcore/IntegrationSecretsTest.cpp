// The keys of integration connections in the credential store: the payload's form and bounds,
// plain and protected blobs, what loads as none, and credential files refused as not private.
#include "appcore/integrations/IntegrationSecrets.h"

#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"
#include "platform/protection/CredentialStore.h"
#include "platform/protection/DataProtection.h"
#include "support/Files.h"
#include "support/ProtectedStoreFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include <sys/stat.h>

namespace Tamsel::IntegrationSecretsTests {
namespace {

namespace CredentialStore = Orvane::Platform::CredentialStore;
using TestSupport::ProtectedStoreFolders;

std::vector<unsigned char> BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// The failure's text, "ok" when the call passes.
template <typename Call> std::string FailureOf(Call&& call)
{
    // Catches InvalidDataError alone; an exception of another type goes on and fails the test.
    try {
        call();
    } catch (const InvalidDataError& failure) {
        return failure.what();
    }
    return "ok";
}

IntegrationKeys Keys(IntegrationKeys::Values values)
{
    return IntegrationKeys(std::move(values));
}

std::string Repeated(std::string_view piece, std::size_t times)
{
    // Repeats a whole piece of text, since std::string's own count repeats single bytes and "é"
    // takes two in UTF-8.
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

}

// Names that differ only in letter case are separate keys, and an absent name reads as an empty
// string. The no-break space U+00A0 is trimmed along with the ordinary space and the tab.
// GoogleTest prints values through the same stream operator, so a failed comparison of keys
// doesn't show them either.
TEST(IntegrationKeys, TrimsOnReadingHidesItsValuesAndComparesNamesOrdinally)
{
    const IntegrationKeys keys({{"token", " \u00A0abc\t"}, {"Token", "x"}}, "Магазин");
    EXPECT_EQ(keys["token"], "abc");
    EXPECT_EQ(keys["Token"], "x");
    EXPECT_EQ(keys["absent"], "");
    EXPECT_EQ(keys.Shop(), "Магазин");
    std::ostringstream text;
    text << keys;
    EXPECT_EQ(text.str(), "(ключи скрыты)");
    EXPECT_EQ(keys.ToString(), "(ключи скрыты)");
}

TEST(IntegrationSecrets, ThePayloadHoldsTrimmedValuesInOrdinalOrderWithTheWritersEscaping)
{
    EXPECT_EQ(IntegrationSecrets::Payload(IntegrationKeys()), "{}");
    // Ordinal order puts capitals before small letters, so "Z" comes before "a" and "Key" well
    // before "key".
    EXPECT_EQ(IntegrationSecrets::Payload(Keys({{"a", " 1 "}, {"Z", "2"}, {"key", "k"}, {"Key", "K"}})),
        R"({"Key":"K","Z":"2","a":"1","key":"k"})");
    EXPECT_EQ(IntegrationSecrets::Payload(Keys({{"ключ", "<é>"}})),
        R"({"\u043A\u043B\u044E\u0447":"\u003C\u00E9\u003E"})");
}

TEST(IntegrationSecrets, SavesLoadsReplacesAndDeletes)
{
    const ProtectedStoreFolders folders;
    // Nothing saved is nullopt, which is kept apart from an empty set of keys further down.
    EXPECT_EQ(IntegrationSecrets::Load("ozon"), std::nullopt);
    IntegrationSecrets::Save("ozon", IntegrationKeys({{"Client-Id", " 12345 "}, {"Api-Key", "secret-value"}}, "Shop"));
    const auto loaded = IntegrationSecrets::Load("ozon");
    ASSERT_TRUE(loaded);
    // Trimmed on saving; the shop name is not stored.
    EXPECT_EQ(*loaded, Keys({{"Api-Key", "secret-value"}, {"Client-Id", "12345"}}));

    // One file per target, named by the target's digest, protected: the value is nowhere in it.
    Orvane::Core::Sha256 digest;
    digest.Update("Orvane Integrations/ozon");
    // The digest is taken of the full target name with its prefix, not of the connection's name
    // alone. A change to either would make the keys already stored impossible to find.
    const std::string file = folders.Credentials() + "/" + digest.Final();
    EXPECT_EQ(CredentialStore::FileOf("Orvane Integrations/ozon"), file);
    const std::string stored = TestSupport::ReadFile(file);
    EXPECT_TRUE(stored.starts_with("OVDP1:"));
    EXPECT_EQ(stored.find("secret-value"), std::string::npos);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The file is for its owner only, and so is the folder. Loading depends on both: the last test
    // shows that wider modes are refused.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(folders.Credentials().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A save replaces the whole set; other connections keep theirs.
    IntegrationSecrets::Save("ozon~2", Keys({{"Api-Key", "second"}}));
    IntegrationSecrets::Save("ozon", Keys({{"Client-Id", "777"}}));
    // Api-Key from the first save is gone: the sets are not merged.
    EXPECT_EQ(IntegrationSecrets::Load("ozon"), Keys({{"Client-Id", "777"}}));
    EXPECT_EQ(IntegrationSecrets::Load("ozon~2"), Keys({{"Api-Key", "second"}}));

    // No values: "{}" is stored and loads as an empty set, not as none.
    IntegrationSecrets::Save("wildberries", IntegrationKeys());
    EXPECT_EQ(IntegrationSecrets::Load("wildberries"), IntegrationKeys());

    IntegrationSecrets::Delete("ozon");
    EXPECT_EQ(IntegrationSecrets::Load("ozon"), std::nullopt);
    // Deleting what is already gone, or was never there, passes quietly, so callers need not check
    // first.
    EXPECT_NO_THROW(IntegrationSecrets::Delete("ozon"));
    EXPECT_NO_THROW(IntegrationSecrets::Delete("never-saved"));
}

TEST(IntegrationSecrets, ThePayloadBoundCountsEscapesOnSavingAndOnLoading)
{
    const ProtectedStoreFolders folders;
    // {"k":"…"} is 8 bytes; each "é" is written as the 6 bytes \u00E9.
    const std::string full = Repeated("é", 340);
    // 340 letters of 6 bytes are 2,040, and the 8 bytes around them bring the payload to the bound
    // of 2,048. The same value is only 680 bytes in UTF-8, so the bound is seen to apply to the
    // escaped form.
    ASSERT_EQ(IntegrationSecrets::Payload(Keys({{"k", full}})).size(), 2048u);
    IntegrationSecrets::Save("honest-sign", Keys({{"k", full}}));
    EXPECT_EQ(IntegrationSecrets::Load("honest-sign"), Keys({{"k", full}}));

    const std::string stored = TestSupport::ReadFile(CredentialStore::FileOf("Orvane Integrations/honest-sign"));
    // One more byte makes 2,049. The save must fail before it touches the file, which is then
    // compared byte for byte with what was stored.
    EXPECT_EQ(FailureOf([&] { IntegrationSecrets::Save("honest-sign", Keys({{"k", full + "a"}})); }),
        "Ключ слишком длинный.");
    EXPECT_EQ(TestSupport::ReadFile(CredentialStore::FileOf("Orvane Integrations/honest-sign")), stored);

    // 2,049 bytes stored by someone else load as none, plain or protected.
    const std::string over = R"({"k":")" + std::string(2041, 'a') + "\"}";
    ASSERT_EQ(over.size(), 2049u);
    CredentialStore::Write("Orvane Integrations/plain", BytesOf(over));
    EXPECT_EQ(IntegrationSecrets::Load("plain"), std::nullopt);
    // Save would refuse this payload, so the protected blob is put together by hand: the prefix,
    // then the protected bytes. The protection hides the payload's size, so the bound has to be
    // applied after it is removed.
    auto sealed = BytesOf("OVDP1:");
    const auto blob = Orvane::Platform::DataProtection::Run(BytesOf(over), true);
    sealed.insert(sealed.end(), blob.begin(), blob.end());
    CredentialStore::Write("Orvane Integrations/sealed", sealed);
    EXPECT_EQ(IntegrationSecrets::Load("sealed"), std::nullopt);
}

TEST(IntegrationSecrets, StoredPayloadsLoadAsTheirJsonSays)
{
    const ProtectedStoreFolders folders;
    struct Case {
        const char* blob;
        std::optional<IntegrationKeys> expected;
    };
    // Numbers and booleans load as their text; null, an object and a list load as empty values
    // under their names. A payload that is not one whole JSON object loads as none. "OVDP" lacks
    // the rest of the prefix, so it is read as plain text and fails as JSON does.
    const Case cases[] = {
        // Stored without protection: read as it stands, values not trimmed.
        {R"({"token":" abc ","n":12,"f":1.5,"t":true,"no":false,"z":null,"o":{"a":1},"l":[1]})",
            Keys({{"token", " abc "}, {"n", "12"}, {"f", "1.5"}, {"t", "true"}, {"no", "false"}, {"z", ""},
                {"o", ""}, {"l", ""}})},
        {"{}", IntegrationKeys()},
        {"[1,2]", std::nullopt},
        {R"("text")", std::nullopt},
        {"42", std::nullopt},
        {"not json", std::nullopt},
        {R"({"a":1} trailing)", std::nullopt},
        {"", std::nullopt},
        {"OVDP", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.blob);
        CredentialStore::Write("Orvane Integrations/case", BytesOf(row.blob));
        EXPECT_EQ(IntegrationSecrets::Load("case"), row.expected);
    }
    // The prefix with nothing protected behind it, or a damaged protected part, is a failure.
    for (const std::string& blob : {std::string("OVDP1:"), std::string("OVDP1:{\"a\":\"b\"}")}) {
        SCOPED_TRACE(blob);
        CredentialStore::Write("Orvane Integrations/case", BytesOf(blob));
        EXPECT_EQ(FailureOf([] { IntegrationSecrets::Load("case"); }),
            std::string(Orvane::Platform::DataProtection::UnprotectFailure));
    }
}

TEST(IntegrationSecrets, CredentialFilesNotPrivateToTheUserAreRefused)
{
    const std::string refused(CredentialStore::AccessFailure);
    // One way to spoil a credential that was saved properly. The function gets both the file and
    // the folders, as some cases change the file and one changes the folder around it.
    struct Case {
        const char* what;
        std::function<void(const std::string& file, const ProtectedStoreFolders&)> spoil;
    };
    const Case cases[] = {
        {"readable by others", [](const std::string& file, const ProtectedStoreFolders&) { chmod(file.c_str(), 0644); }},
        {"a link", [](const std::string& file, const ProtectedStoreFolders& folders) {
             const std::string copy = folders.Folder().Path("copy");
             // The link leads to a copy with the same contents, so the keys would be readable
             // through it and only the link is a reason to refuse.
             std::filesystem::copy_file(file, copy);
             std::filesystem::remove(file);
             std::filesystem::create_symlink(copy, file);
         }},
        {"huge", [](const std::string& file, const ProtectedStoreFolders&) {
             // Grows the file to 10,000,000 bytes while its mode stays private, so the size alone
             // brings the refusal.
             std::filesystem::resize_file(file, 10'000'000);
         }},
        {"a folder open to others", [](const std::string&, const ProtectedStoreFolders& folders) {
             // The file itself is left as saved; an open folder is enough for a refusal.
             chmod(folders.Credentials().c_str(), 0755);
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // New folders for each row, since a spoiled file or folder would make the following rows
        // fail for the wrong reason.
        const ProtectedStoreFolders folders;
        IntegrationSecrets::Save("yandex-market", Keys({{"token", "t"}}));
        row.spoil(CredentialStore::FileOf("Orvane Integrations/yandex-market"), folders);
        // All four cases give the same text, so the message does not tell which check failed; the
        // row's name in the trace does.
        EXPECT_EQ(FailureOf([] { IntegrationSecrets::Load("yandex-market"); }), refused);
    }
}

}
