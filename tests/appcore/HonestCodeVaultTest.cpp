// Sealed code files: the format, every changed byte refused with the vault's text, plain files
// passed through, the header's generation tag, and the key file made, refused or replaced. Each
// test runs in a child of its own profile, so its key is no other test's.
#include "appcore/codes/HonestCodeVault.h"

#include "OwnProfileProcess.h"
#include "ReprintDocsTestSupport.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/reprints/CodeVault.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/protection/DataProtection.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Tamsel::HonestCodeVaultTests {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

std::string KeyFile()
{
    return Paths::At(HonestCodeVault::KeyFile);
}

// Makes the parent folders first, since an ofstream does not create them. Returning the path lets
// a call be nested where a file name is expected.
std::string Written(const std::string& path, const Bytes& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The failure's text, "ok" when the call passes.
template <typename Call> std::string FailureOf(Call&& call)
{
    try {
        call();
    } catch (const InvalidDataError& failure) {
        return failure.what();
    }
    return "ok";
}

// The name is the label the caller gave to Open, not a path the vault looked up. Tests compare the
// whole text, so a change of wording must be made here too.
std::string CannotOpen(const std::string& name)
{
    return "Не удалось открыть файл кодов: " + name
        + ". Он повреждён или зашифрован другим ключом. Файл сохранён без изменений. Откройте его на устройстве с "
          "исходным ключом или обратитесь в поддержку.";
}

std::string NoKey(const std::string& name)
{
    return "Не найден ключ для файла кодов «Честного знака»: " + name
        + ". Откройте файл на устройстве с исходным ключом или обратитесь в поддержку.";
}

// The test framework builds a new fixture for each test, so each starts with its own empty folder
// to use as the profile.
class HonestCodeVaultTest : public ::testing::Test {
protected:
    TempFolder folder;
};

}

TEST_F(HonestCodeVaultTest, PlainBytesPassThroughAndNeedNoKey)
{
    IN_OWN_PROFILE(folder, [] {
        // Near misses of the ten-byte magic count as plain: its first eight bytes alone, and the
        // whole of it in lower case. The empty file is plain too.
        for (const std::string_view plain : {"{\"version\":2}", "", "OVHC-AES", "ovhc-aes1\nxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}) {
            SCOPED_TRACE(plain);
            EXPECT_EQ(HonestCodeVault::Open(BytesOf(plain), "codes.json"), BytesOf(plain));
        }
        EXPECT_FALSE(std::filesystem::exists(KeyFile()));
        // With false, Key reports that there is none instead of making one.
        EXPECT_EQ(HonestCodeVault::Key(false), std::nullopt);
    });
}

TEST_F(HonestCodeVaultTest, SealsIntoTheFormatAndOpensBack)
{
    IN_OWN_PROFILE(folder, [] {
        const Bytes empty = HonestCodeVault::Seal({});
        // The header is 10 bytes of magic, 12 of nonce and 16 of tag, 38 together, and sealing
        // nothing gives the header alone.
        EXPECT_EQ(empty.size(), 38u);
        EXPECT_EQ(HonestCodeVault::Open(empty, "empty"), Bytes());

        const Bytes plain = BytesOf(R"({"codes":["0104607004650642215abc"]})");
        const Bytes first = HonestCodeVault::Seal(plain);
        const Bytes second = HonestCodeVault::Seal(plain);
        ASSERT_EQ(first.size(), plain.size() + 38);
        EXPECT_EQ(std::string(first.begin(), first.begin() + 10), "OVHC-AES1\n");
        // Nonce, tag and ciphertext all differ between two seals of the same bytes.
        for (const auto [from, to] : {std::pair {10, 22}, std::pair {22, 38}, std::pair {38, static_cast<int>(first.size())}}) {
            SCOPED_TRACE(from);
            EXPECT_FALSE(std::equal(first.begin() + from, first.begin() + to, second.begin() + from));
        }
        // Seal takes no name, so a sealed file opens under any name; the name matters for the
        // error texts.
        EXPECT_EQ(HonestCodeVault::Open(first, "a"), plain);
        EXPECT_EQ(HonestCodeVault::Open(second, "b"), plain);
        EXPECT_TRUE(std::filesystem::exists(KeyFile()));

        // The CodeVault the reprint documents take is the same sealing.
        const CodeVault& vault = HonestCodeVault::Object();
        EXPECT_EQ(vault.Open(vault.Seal(plain), "doc.vault"), plain);
        // Opening through the static method what the object sealed shows that both use one format
        // and one key.
        EXPECT_EQ(HonestCodeVault::Open(vault.Seal(plain), "doc.vault"), plain);
    });
}

TEST_F(HonestCodeVaultTest, AChangedByteAfterTheMagicIsRefusedAndAChangedMagicMakesItPlain)
{
    IN_OWN_PROFILE(folder, [] {
        const Bytes sealed = HonestCodeVault::Seal(BytesOf("0104607004650642215abc\x1d" "93dGVz"));
        for (std::size_t at = 0; at < sealed.size(); ++at) {
            SCOPED_TRACE(at);
            Bytes changed = sealed;
            // Flips one bit. In the magic this turns "O" into "o", for instance, so the bytes no
            // longer count as sealed and come back as they are, the change included.
            changed[at] ^= 0x20;
            if (at < 10) {
                EXPECT_EQ(HonestCodeVault::Open(changed, "store.json"), changed);
            } else {
                // Nonce, tag and ciphertext are all covered: a change in any of them gives the
                // same text, which does not say which part was hit.
                EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(changed, "store.json"); }), CannotOpen("store.json"));
            }
        }
        // Extra bytes at the end are refused as well, so a sealed file cannot be appended to.
        Bytes longer = sealed;
        longer.push_back(0);
        EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(longer, "x"); }), CannotOpen("x"));
        // 37 bytes is one short of the header. With a key at hand this is reported as damage, not
        // as a wrong key.
        EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(std::span(sealed).first(37), "short"); }),
            "Файл кодов повреждён: short. Сохраните файл и обратитесь в поддержку для восстановления.");
    });
}

TEST_F(HonestCodeVaultTest, WithoutAKeyASealedFileReportsTheMissingKeyEvenWhenShort)
{
    // This folder lies outside both profiles and carries the sealed file from one to the other,
    // while the key stays behind in the first.
    const TempFolder sealedElsewhere;
    const std::string sealedFile = sealedElsewhere.Path("store.json");
    IN_OWN_PROFILE(folder, [&] { Written(sealedFile, HonestCodeVault::Seal(BytesOf("codes"))); });
    const TempFolder other;
    IN_OWN_PROFILE(other, [&] {
        const Bytes sealed = TestSupport::ReadBytes(sealedFile);
        EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(sealed, "store.json"); }), NoKey("store.json"));
        // Twelve bytes hold the magic but not the whole header. The missing key is reported ahead
        // of the length, unlike in a profile that has a key.
        EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(std::span(sealed).first(12), "short.json"); }), NoKey("short.json"));
        // A failed Open must not make a key: a new one could not open the file and would change
        // the error from a missing key to a wrong one.
        EXPECT_FALSE(std::filesystem::exists(KeyFile()));
        // A key made here does not open what another profile sealed.
        HonestCodeVault::Seal(BytesOf("own"));
        EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(sealed, "store.json"); }), CannotOpen("store.json"));
    });
}

// Both blocks use the same folder as their profile. The second process has no key in memory, so it
// has to get it from the key file.
TEST_F(HonestCodeVaultTest, ALaterProcessOpensWhatTheFirstSealed)
{
    const std::string sealedFile = folder.Path("sealed");
    IN_OWN_PROFILE(folder, [&] { Written(sealedFile, HonestCodeVault::Seal(BytesOf("first process"))); });
    IN_OWN_PROFILE(folder, [&] {
        EXPECT_EQ(HonestCodeVault::Open(TestSupport::ReadBytes(sealedFile), "sealed"), BytesOf("first process"));
    });
}

TEST_F(HonestCodeVaultTest, AKeyFileOfAnotherLengthCountsAsMissingAndIsReplaced)
{
    IN_OWN_PROFILE(folder, [] {
        const Bytes sealed = HonestCodeVault::Seal(BytesOf("under the first key"));
        // Store protects these 16 bytes properly, so the file can be unprotected and only the
        // length is wrong. That separates this case from a key file that cannot be unprotected,
        // which is kept.
        HonestCodeVault::Store(Bytes(16, 7));
        // Without this the first key would still be in memory and the file just stored would not
        // be looked at.
        HonestCodeVault::ForgetCachedKey();
        EXPECT_EQ(HonestCodeVault::Load(), std::nullopt);
        EXPECT_EQ(FailureOf([&] { HonestCodeVault::Open(sealed, "old.json"); }), NoKey("old.json"));
        const Bytes resealed = HonestCodeVault::Seal(BytesOf("new key"));
        ASSERT_TRUE(HonestCodeVault::Load());
        // Forgetting the key again makes Open read the replacement from disk, which shows that it
        // was saved and not just held in memory.
        HonestCodeVault::ForgetCachedKey();
        EXPECT_EQ(HonestCodeVault::Open(resealed, "new.json"), BytesOf("new key"));
    });
}

// A key that cannot be unprotected now may still be the right one, and replacing it would lose the
// files sealed under it. So Seal fails and the key file keeps its bytes.
TEST_F(HonestCodeVaultTest, AKeyFileThatDoesNotUnprotectIsNeverReplaced)
{
    IN_OWN_PROFILE(folder, [] {
        HonestCodeVault::Seal(BytesOf("x"));
        const std::string unreadable = "Ключ для кодов «Честного знака» недоступен: "
            + std::string(Orvane::Platform::DataProtection::UnprotectFailure);
        struct Case {
            const char* what;
            Bytes content;
        };
        const Case cases[] = {
            {"damaged protection", BytesOf("ZQPROT1\nnot really protected at all, just bytes")},
            {"not protected at all", Bytes(32, 1)},
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(row.what);
            Written(KeyFile(), row.content);
            // Drops the key cached by the earlier Seal, so that the next one has to read the
            // content just written.
            HonestCodeVault::ForgetCachedKey();
            EXPECT_EQ(FailureOf([] { HonestCodeVault::Seal(BytesOf("y")); }), unreadable);
            EXPECT_EQ(TestSupport::ReadBytes(KeyFile()), row.content);
        }
        // A link at the key file is refused the same way, the link left as it is.
        std::filesystem::remove(KeyFile());
        std::filesystem::create_symlink("/dev/null", KeyFile());
        HonestCodeVault::ForgetCachedKey();
        // Only the start of the text is compared, so the reason given for a link may differ from
        // the one above.
        EXPECT_TRUE(FailureOf([] { HonestCodeVault::Seal(BytesOf("y")); }).starts_with("Ключ для кодов «Честного знака» недоступен: "));
        EXPECT_TRUE(std::filesystem::is_symlink(KeyFile()));
    });
}

TEST_F(HonestCodeVaultTest, TheGenerationIsTheTagOfTheHeaderAndAPlainFileHasNone)
{
    IN_OWN_PROFILE(folder, [&] {
        const Bytes sealed = HonestCodeVault::Seal(BytesOf("generation"));
        const std::string sealedFile = Written(folder.Path("sealed.json"), sealed);
        const std::string plainFile = Written(folder.Path("plain.json"), BytesOf("{\"plain\":true}"));
        // One byte short of the header: the magic is there, but the tag is cut.
        const std::string shortFile = Written(folder.Path("short.json"), Bytes(sealed.begin(), sealed.begin() + 37));

        const auto generation = HonestCodeVault::Generation(sealedFile);
        EXPECT_TRUE(generation.Sealed);
        EXPECT_EQ(generation.Value, HonestCodeVault::Generation(std::span(sealed)));
        // The tag starts at offset 22, after 10 bytes of magic and 12 of nonce. Each seal gives a
        // new tag, so it tells one written state of a file from another.
        EXPECT_TRUE(std::equal(generation.Value.begin(), generation.Value.end(), sealed.begin() + 22));
        for (const std::string& file : {plainFile, shortFile}) {
            SCOPED_TRACE(file);
            const auto none = HonestCodeVault::Generation(file);
            EXPECT_FALSE(none.Sealed);
            EXPECT_EQ(none.Value, HonestCodeVault::Tag {});
        }
        EXPECT_TRUE(HonestCodeVault::SealedFile(sealedFile));
        // SealedFile goes by the magic, so the cut file counts as sealed here although Generation
        // finds no tag in it. The two answers are not interchangeable.
        EXPECT_TRUE(HonestCodeVault::SealedFile(shortFile));
        EXPECT_FALSE(HonestCodeVault::SealedFile(plainFile));
        // A file shorter than the magic is plain and no error, while a missing file throws.
        EXPECT_FALSE(HonestCodeVault::SealedFile(Written(folder.Path("tiny"), BytesOf("OVHC"))));
        EXPECT_THROW(HonestCodeVault::SealedFile(folder.Path("missing")), std::exception);
        EXPECT_THROW(HonestCodeVault::Generation(folder.Link("link.json", sealedFile)), TamselError);
    });
}

TEST_F(HonestCodeVaultTest, AReprintDocumentWithCodesIsWrittenSealedAndLoadsBack)
{
    IN_OWN_PROFILE(folder, [&] {
        ReprintDocsTestSupport::FakeJournal journal;
        const ReprintDocs docs(HonestCodeVault::Object(), journal);
        const Orvane::Core::Json document = {{"title", "Этикетка с кодом"}, {"code", "0104607004650642215abc"}};
        const std::string store = folder.Folder("reprints");
        const std::string key = docs.Save(document, true, store);
        // Save returns the key, and the sealed file is that key with ".vault" in the given folder.
        const std::string file = store + "/" + key + ".vault";
        EXPECT_TRUE(HonestCodeVault::SealedFile(file));
        // The code must not be readable in the file's bytes; the magic alone would not prove that.
        EXPECT_EQ(TestSupport::ReadFile(file).find("0104607004650642215abc"), std::string::npos);
        const auto loaded = docs.Load(key, store);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(*loaded, document);
    });
}

}
