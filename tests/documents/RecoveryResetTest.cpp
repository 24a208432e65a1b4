// Starting afresh and going back one generation in the recovery folder: the old index files are
// first kept as verified copies, the last readable generation stays reachable, and a reset that
// cannot finish says which copies it kept.
#include "documents/recovery/RecoveryFiles.h"

#include "RecoveryTestSupport.h"

#include "core/json/ValueRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using RecoveryTestSupport::Document;
using RecoveryTestSupport::Documents;
using RecoveryTestSupport::MessageOf;
using RecoveryTestSupport::RecoveryFolderFixture;
using RecoveryTestSupport::Tabs;
using Tamsel::RecoveryFiles;

namespace {

// Each test fills a fresh recovery folder through the fixture, runs a reset or a step back, and
// compares the index texts and the tabs read back through them. An ordinary write turns the
// current index into the previous one. A reset does that too when the current index is readable,
// but then holds the previous index in place until a restore or a later reset. Hashes chain the
// calls: a write passes the hash of the index it expects, so a test that goes on writing after a
// reset continues from the reset's hash. Failures are staged by a step hook that throws.
std::string Read(const std::string& path)
{
    return StoreTestFolder::Read(path);
}

// Rebuilds the list of copies as the reset's message prints it: {"x", "y"} gives "x, y", and an
// empty list gives an empty string.
std::string Joined(const std::vector<std::string>& paths)
{
    std::string text;
    for (const std::string& path : paths) {
        text += (text.empty() ? "" : ", ") + path;
    }
    return text;
}

// A writer whose step hook fails at the named step.
RecoveryFiles FailingAt(const std::string& failing)
{
    // The hook owns a copy of the step name because the returned object outlives the parameter.
    // Other steps pass through, so the reset has done its earlier work by the time it fails.
    return RecoveryFiles([failing](std::string_view step, const std::string&) {
        if (step == failing) {
            throw std::runtime_error("stopped at " + failing);
        }
    });
}

}

// Before the reset current.json names b and previous.json names a. After it current.json names an
// empty generation, previous.json holds b's index, and a's index remains as the second preserved
// copy.
TEST(RecoveryReset, StartingAfreshKeepsTheCurrentGenerationAsThePreviousOne)
{
    RecoveryFolderFixture folder;
    const auto a = Tabs("a", 1);
    const auto b = Tabs("b", 2);
    folder.Write(a);
    folder.Write(b);
    // Both texts must be read before the reset replaces the files; they are the reference for the
    // copies and for the new previous.json.
    const std::string oldCurrent = Read(folder.File("current.json"));
    const std::string oldPrevious = Read(folder.File("previous.json"));

    const RecoveryFiles::ResetResult result = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);

    EXPECT_TRUE(result.Published);
    EXPECT_EQ(result.IndexHash, ValueRules::Hash(Read(folder.File("current.json"))));
    ASSERT_EQ(result.Preserved.size(), 2u);
    // The copies come in a fixed order, current first and previous second, and match the old files
    // byte for byte.
    EXPECT_EQ(Read(result.Preserved[0]), oldCurrent);
    EXPECT_EQ(Read(result.Preserved[1]), oldPrevious);
    EXPECT_TRUE(result.Preserved[0].ends_with("-current.json"));
    EXPECT_EQ(result.Message, "Прежнее поколение доступно. Исходные записи сохранены: " + Joined(result.Preserved));
    const auto current = folder.Load();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->Tabs.empty());
    // The whole text is compared, so field order, the null active tab and the empty session list
    // are part of the check. The generation name varies and is taken from the loaded record.
    EXPECT_EQ(Read(folder.File("current.json")),
        R"({"version":1,"generation":")" + current->Generation + R"(","active":null,"sessions":[]})");
    // The old index is carried over unchanged and still names b's folder. Reading the documents
    // back as well shows that the snapshots survived, not just the index.
    EXPECT_EQ(Read(folder.File("previous.json")), oldCurrent);
    EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(b));
    // The program's next write expects the reset's index.
    folder.Files().Write(folder.Root(), Tabs("c", 1), std::nullopt, result.IndexHash, true, {});
}

// By ordinary rotation previous.json would name c once d is written. Here it still names b,
// because the reset announced that generation as available; the restore ends that hold.
TEST(RecoveryReset, TheGenerationAResetCallsAvailableStaysUntilTheUserGoesBackToIt)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    const auto b = Tabs("b", 2);
    folder.Write(b);
    const std::string indexB = Read(folder.File("current.json"));
    // Noted while b is current, for the check at the end that its folder is gone.
    const std::string generationB = folder.Load()->Generation;
    const RecoveryFiles::ResetResult result = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);
    ASSERT_TRUE(result.Message.starts_with("Прежнее поколение доступно. "));

    // The program goes on writing, each write expecting the index it wrote last.
    std::string hash = result.IndexHash;
    const auto write = [&](const std::vector<Tamsel::RecoveryWorkspace>& tabs) {
        // Each call stores the hash it returns, so the writes form a chain that starts at the
        // reset's index. The fixture's own Write would still pass the hash of b's index from
        // before the reset.
        hash = folder.Files().Write(folder.Root(), tabs, std::nullopt, hash, true, {});
    };
    const std::string generationOfReset = folder.Load()->Generation;
    write(Tabs("c", 1));
    const std::string generationC = folder.Load()->Generation;
    const auto d = Tabs("d", 1);
    write(d);
    // The equal text shows that the index was left alone; the equal documents show that b's folder
    // was not cleared away with the generations dropped in between.
    EXPECT_EQ(Read(folder.File("previous.json")), indexB);
    EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(b));
    EXPECT_EQ(Documents(folder.Load()->Tabs), Documents(d));
    // The reset's empty generation and c's have left both index files.
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File(generationOfReset)));
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File(generationC)));

    folder.Files().RestorePreviousPreserving(folder.Root(), std::nullopt);
    EXPECT_EQ(Documents(folder.Load()->Tabs), Documents(b));

    // Back on it, the generations move on as usual: b is the previous one once, then goes.
    hash = *RecoveryFiles::IndexHash(folder.Load());
    const auto e = Tabs("e", 1);
    write(e);
    EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(b));
    write(Tabs("f", 1));
    EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(e));
    // With f current and e previous, neither index file names b any more, so its folder goes too.
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File(generationB)));
}

// A reset moves the hold to the generation that is current at that moment. The first reset holds a
// and the second holds c, so the later writes leave c in previous.json.
TEST(RecoveryReset, ALaterResetMakesItsOwnGenerationTheOneToGoBackTo)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    const auto first = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);
    const auto c = Tabs("c", 1);
    // c has to be written between the two resets; otherwise the second would find the first one's
    // empty generation as the current one.
    folder.Files().Write(folder.Root(), c, std::nullopt, first.IndexHash, true, {});
    const auto second = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);
    EXPECT_TRUE(second.Message.starts_with("Прежнее поколение доступно. "));

    std::string hash = second.IndexHash;
    // Under ordinary rotation the first write would already put the reset's empty generation into
    // previous.json, and the second would put the first d there. Finding c after both proves the
    // hold.
    for (int write = 0; write < 2; ++write) {
        hash = folder.Files().Write(folder.Root(), Tabs("d", 1), std::nullopt, hash, true, {});
    }
    EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(c));
}

// With no index files there is nothing to copy and nothing to go back to, so the message takes its
// other form and ends with an empty list.
TEST(RecoveryReset, StartingAfreshInAnEmptyFolderMakesTheFirstGeneration)
{
    RecoveryFolderFixture folder;
    const RecoveryFiles::ResetResult result = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);
    EXPECT_EQ(result.Message, "Читаемого резервного поколения нет. Исходные записи сохранены: ");
    EXPECT_TRUE(result.Preserved.empty());
    EXPECT_FALSE(StoreTestFolder::Exists(folder.File("previous.json")));
    EXPECT_TRUE(folder.Load()->Tabs.empty());
    // The one generation folder is the empty one the reset itself made.
    EXPECT_EQ(folder.Generations().size(), 1u);
}

// The damaged index is copied as it stands but does not become the previous one. Moving it there,
// as happens with a readable index, would push out the last generation that can be read.
TEST(RecoveryReset, StartingAfreshOverADamagedCurrentIndexKeepsTheReadablePreviousOne)
{
    RecoveryFolderFixture folder;
    const auto a = Tabs("a", 1);
    folder.Write(a);
    folder.Write(Tabs("b", 1));
    // Truncating leaves text that does not parse as JSON. b's folder is untouched, so the damage
    // is to the index alone.
    std::ofstream(folder.File("current.json"), std::ios::binary | std::ios::trunc) << "{broken";
    const std::string previous = Read(folder.File("previous.json"));

    const auto result = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);
    EXPECT_TRUE(result.Message.starts_with("Прежнее поколение доступно. "));
    EXPECT_EQ(Read(result.Preserved[0]), "{broken");
    EXPECT_EQ(Read(folder.File("previous.json")), previous);
    EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), Documents(a));
}

TEST(RecoveryReset, StartingAfreshAfterTheCurrentIndexWasLostMakesWritesPossibleAgain)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    folder.Write(Tabs("b", 1));
    std::filesystem::remove(folder.File("current.json"));
    const auto result = folder.Files().StartFreshPreserving(folder.Root(), std::nullopt);
    // previous.json is the one index file left to copy, so here the first copy is not that of a
    // current index.
    EXPECT_EQ(result.Preserved.size(), 1u);
    EXPECT_TRUE(result.Message.starts_with("Прежнее поколение доступно. "));
    // The fixture remembers the hash of the lost index, while this write passes the hash of the
    // index the reset put in its place.
    EXPECT_NO_THROW(folder.Files().Write(folder.Root(), Tabs("c", 1), std::nullopt, result.IndexHash, true, {}));
}

// The context stands for the folder as it was when captured, and both operations refuse once the
// folder has moved on. Comparing with a non-empty text also shows that each call threw, since
// MessageOf gives an empty string otherwise.
TEST(RecoveryReset, AResetOfAFolderChangedSinceItsCaptureChangesNothing)
{
    RecoveryFolderFixture folder;
    folder.Write(Tabs("a", 1));
    // Taken while a is current; the write of b that follows makes it out of date.
    const RecoveryFiles::Context context = folder.Files().Capture(folder.Root());
    folder.Write(Tabs("b", 1));
    const std::string current = Read(folder.File("current.json"));
    const std::string changed = "Список копий изменился. Откройте восстановление заново, чтобы увидеть текущий список.";
    EXPECT_EQ(MessageOf([&] { folder.Files().StartFreshPreserving(folder.Root(), context); }), changed);
    EXPECT_EQ(MessageOf([&] { folder.Files().RestorePreviousPreserving(folder.Root(), context); }), changed);
    // This context is out of date as well, yet the message is about the path: a root other than
    // the captured one is reported first.
    EXPECT_EQ(MessageOf([&] { folder.Files().StartFreshPreserving(folder.Root() + "x", context); }), "Изменился путь восстановления");
    EXPECT_EQ(Read(folder.File("current.json")), current);

    // A folder captured while missing may only have been made, not filled, since.
    RecoveryFolderFixture fresh;
    // Capturing a root that does not exist yet gives a usable context. The write of c then creates
    // and fills the folder, which leads to a message different from the one for a changed list.
    const RecoveryFiles::Context missing = fresh.Files().Capture(fresh.Root());
    fresh.Write(Tabs("c", 1));
    EXPECT_EQ(MessageOf([&] { fresh.Files().StartFreshPreserving(fresh.Root(), missing); }), "Записи восстановления изменились");
}

// Both steps come after the copies are made, so either message can name them. In both cases the
// current index has not been replaced yet and b still loads.
TEST(RecoveryReset, AResetThatCannotFinishSaysWhatItKept)
{
    struct Row {
        const char* failingStep;
        // Just the start of the expected text; the paths of the copies follow it and are checked
        // by their endings.
        std::string message;
    };
    const Row rows[] {
        {"recovery.prior", "Сброс не завершён; исходный текущий индекс сохранён. Копии: "},
        {"recovery.current", "Новый сеанс не подтверждён; резервное поколение доступно. Сохранённые копии: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failingStep);
        // A folder for each row, so that a reset stopped halfway is not the starting state of the
        // next row.
        RecoveryFolderFixture folder;
        const auto b = Tabs("b", 1);
        folder.Write(Tabs("a", 1));
        folder.Write(b);
        try {
            FailingAt(row.failingStep).StartFreshPreserving(folder.Root(), std::nullopt);
            // FAIL returns from the test function, so a reset that goes through also skips the
            // remaining rows.
            FAIL() << "the reset went through";
        } catch (const RecoveryFiles::MaintenanceException& failure) {
            const std::string message = failure.what();
            EXPECT_TRUE(message.starts_with(row.message)) << message;
            EXPECT_NE(message.find("-current.json"), std::string::npos);
            EXPECT_NE(message.find("-previous.json"), std::string::npos);
            // The hook's exception travels inside the maintenance failure, so the cause is kept
            // beside the message about the copies.
            EXPECT_TRUE(failure.Inner());
        }
        EXPECT_EQ(Documents(folder.Load()->Tabs), Documents(b));
    }
}

// Going back does not swap the two indexes. With b current and a previous, both files name a
// afterwards, and b's index remains as a preserved copy.
TEST(RecoveryReset, GoingBackMakesThePreviousGenerationCurrent)
{
    RecoveryFolderFixture folder;
    const auto a = Tabs("a", 2);
    folder.Write(a);
    const std::string indexA = Read(folder.File("current.json"));
    folder.Write(Tabs("b", 1));
    const std::string indexB = Read(folder.File("current.json"));

    folder.Files().RestorePreviousPreserving(folder.Root(), std::nullopt);
    EXPECT_EQ(Read(folder.File("current.json")), indexA);
    EXPECT_EQ(Read(folder.File("previous.json")), indexA);
    EXPECT_EQ(Documents(folder.Load()->Tabs), Documents(a));
    std::size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("preserved-")) {
            ++copies;
            // Directory order is not fixed, so the ending of the name decides which text to
            // expect: the copy of current.json holds b's index, the other one a's.
            EXPECT_EQ(Read(entry.path().string()), name.ends_with("-current.json") ? indexB : indexA);
        }
    }
    // The count also catches a loop that passed because it met no copies.
    EXPECT_EQ(copies, 2u);
}

// The step back is refused in two cases: there is no previous generation, or its index is intact
// but a snapshot it names is not what was written.
TEST(RecoveryReset, GoingBackNeedsAWholePreviousGeneration)
{
    RecoveryFolderFixture folder;
    const auto a = Tabs("a", 1);
    folder.Write(a);
    // A single write gives a current generation with nothing before it.
    EXPECT_EQ(MessageOf([&] { folder.Files().RestorePreviousPreserving(folder.Root(), std::nullopt); }),
        "Предыдущее поколение недоступно");

    const std::string generationA = folder.Load()->Generation;
    folder.Write(Tabs("b", 1));
    const std::string current = Read(folder.File("current.json"));
    // A snapshot lies in its generation's folder under the tab's identifier. The new content is
    // itself a well-formed label document, so the refusal has to come from noticing the
    // difference, not from a parse error.
    std::ofstream(folder.File(generationA + "/" + a[0].Id + ".ov"), std::ios::binary | std::ios::trunc)
        << Orvane::Core::CompactText(Document("changed"));
    EXPECT_EQ(MessageOf([&] { folder.Files().RestorePreviousPreserving(folder.Root(), std::nullopt); }),
        "Снимок восстановления изменён");
    // The previous generation is checked before the current index is given up, so b stays current.
    EXPECT_EQ(Read(folder.File("current.json")), current);
}
