// The memory of the printer chosen per label size: its keys, reading whatever lies in the file,
// and storing that keeps what it does not know and never stops a print.
#include "support/TempFolder.h"

#include "appcore/targets/PrintTargetMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Tamsel::PrintTargetMemory;

// Checks a JSON file that maps a label size to the name of a printer. SizeKey and FullKey form the
// keys, Read loads the tree or falls back to a new one, Size and All look into its "chosen"
// object, and Store changes one entry there and writes the tree back. The fixture points all of
// this at a file in a temporary folder, and the tests compare exact text, so the order of keys
// counts too.
constexpr const char* MemoryFile = "runtime/profile/print-targets.json";
constexpr const char* NewTree = R"({"version":1,"labels":{},"sizes":{}})";

// An accepted tree of exactly `bytes` bytes.
std::string TreeOfSize(std::size_t bytes)
{
    const std::string head = R"({"version":1,"labels":{},"sizes":{},"pad":")";
    // The 2 stands for the closing quote and brace. `bytes` must be at least the head's length
    // plus 2, or the unsigned subtraction wraps round to a huge count.
    return head + std::string(bytes - head.size() - 2, 'x') + "\"}";
}

class PrintTargetMemoryTest : public ::testing::Test {
protected:
    std::string Write(const std::string& text) const { return folder.Write(MemoryFile, text); }
    std::string Text() const { return TempFolder::Read(path); }
    PrintTargetMemory Read() const { return PrintTargetMemory::Read(path); }
    // Prints the tree in compact form, so a comparison covers the order of the keys and the
    // values, but not the spacing of the file.
    std::string ReadText() const { return Orvane::Core::CompactText(Read().Root()); }

    TempFolder folder;
    // Has to stay below `folder`: members are initialised in the order of declaration, and this
    // one calls the folder.
    const std::string path = folder.Path(MemoryFile);
};

TEST(PrintTargetMemoryKeys, SidesRoundToTenthsHalfToEvenInShortestInvariantForm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Row {
        double width;
        double height;
        const char* key;
    };
    // Ties go to the even tenth: 57.25 lies between 572 and 573 tenths and gives 57.2, while 57.55
    // lies between 575 and 576 and gives 57.6. A small negative side keeps its sign as -0. The key
    // is plain text, so a change in number format would stop entries already stored from being
    // found.
    const Row rows[] = {
        {58, 40, "58x40"},
        {57.55, 40, "57.6x40"},
        {57.25, 40, "57.2x40"},
        {30, 20.25, "30x20.2"},
        {30, 20.35, "30x20.4"},
        {0.04, 100.06, "0x100.1"},
        {-0.04, 12.5, "-0x12.5"},
        {1e15 + 0.25, 1, "1000000000000000.2x1"},
        // From 10^16 on nothing is rounded.
        {1e16, 1e17, "10000000000000000x1E+17"},
        {nan, infinity, "NaNxInfinity"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(PrintTargetMemory::SizeKey(row.width, row.height), row.key);
    }
    // The flag only adds a suffix, so one label size can remember two printers side by side.
    EXPECT_EQ(PrintTargetMemory::FullKey(58, 40, true), "58x40@a4");
    EXPECT_EQ(PrintTargetMemory::FullKey(58, 40, false), "58x40");
}

TEST_F(PrintTargetMemoryTest, AnythingButAnObjectWithLabelsAndSizesReadsAsANewTree)
{
    // The read limit is exclusive: a well-formed tree of exactly this size is refused, and the
    // next test reads one that is a byte shorter.
    const std::string exactlyTheLimit = TreeOfSize(PrintTargetMemory::ReadLimit);
    const std::pair<const char*, std::string> rows[] = {
        {"no sizes", R"({"version":1,"labels":{},"chosen":{"58x40":"Roll"}})"},
        {"labels not an object", R"({"labels":[],"sizes":{}})"},
        {"array root", "[1]"},
        {"malformed", R"({"labels":{},"sizes":{})"},
        {"repeated key", R"({"labels":{},"sizes":{},"sizes":{}})"},
        {"not UTF-8 JSON", "\xff\xfe"},
        {"empty", ""},
        {"256 KiB", exactlyTheLimit},
    };
    for (const auto& [name, text] : rows) {
        SCOPED_TRACE(name);
        Write(text);
        EXPECT_EQ(ReadText(), NewTree);
        // Compared inside EXPECT_TRUE, so a mismatch on the largest row does not print both long
        // texts.
        EXPECT_TRUE(Text() == text) << "nothing is written on reading";
    }
    // The file goes first, to test an absent one and to free its path for the folder made next.
    // Both cases read as a new tree without a failure.
    std::filesystem::remove(path);
    EXPECT_EQ(ReadText(), NewTree);
    folder.Folder(MemoryFile);
    EXPECT_EQ(ReadText(), NewTree);
}

TEST_F(PrintTargetMemoryTest, AcceptedTreeIsReadWholeJustUnderTheLimit)
{
    const std::string underTheLimit = TreeOfSize(PrintTargetMemory::ReadLimit - 1);
    Write(underTheLimit);
    EXPECT_TRUE(ReadText() == underTheLimit);
    // The version is not checked.
    Write(R"({"labels":{"a":1},"sizes":{},"version":"7"})");
    EXPECT_EQ(ReadText(), R"({"labels":{"a":1},"sizes":{},"version":"7"})");
}

TEST_F(PrintTargetMemoryTest, LinkedFileReadsAsANewTreeAndIsNotWrittenThrough)
{
    // The content alone would be accepted, as it has both objects, so the new tree read below is
    // due to the link.
    const std::string elsewhere = folder.Write("elsewhere.json", R"({"labels":{},"sizes":{},"chosen":{"58x40":"Roll"}})");
    folder.Link(MemoryFile, elsewhere);
    EXPECT_EQ(ReadText(), NewTree);
    PrintTargetMemory::Store("58x40", "Other", path);
    // Whatever Store does at the link's own path, the file it points to keeps its old choice.
    EXPECT_EQ(TempFolder::Read(elsewhere), R"({"labels":{},"sizes":{},"chosen":{"58x40":"Roll"}})");
}

TEST_F(PrintTargetMemoryTest, LooksUpStringValuesOfChosenOnly)
{
    // One entry for each kind of value. Size returns an empty string as it is, while All leaves it
    // out; a number and an object count as no entry for both.
    Write(R"({"labels":{},"sizes":{},"chosen":{"58x40":"Roll","58x40@a4":"Office","30x20":"","40x30":7,"50x30":{"q":"x"}}})");
    const PrintTargetMemory memory = Read();
    EXPECT_EQ(memory.Size(58, 40, false), "Roll");
    EXPECT_EQ(memory.Size(58, 40, true), "Office");
    EXPECT_EQ(memory.Size(30, 20, false), "");
    EXPECT_EQ(memory.Size(40, 30, false), std::nullopt);
    EXPECT_EQ(memory.Size(50, 30, false), std::nullopt);
    EXPECT_EQ(memory.Size(10, 10, false), std::nullopt);
    EXPECT_EQ(memory.All(),
        (std::vector<std::pair<std::string, std::string>> {{"58x40", "Roll"}, {"58x40@a4", "Office"}}));

    // Here "chosen" itself has the wrong type, which reads as having no entries while the tree is
    // still accepted.
    Write(R"({"labels":{},"sizes":{},"chosen":"Roll"})");
    EXPECT_EQ(Read().Size(58, 40, false), std::nullopt);
    EXPECT_TRUE(Read().All().empty());
}

TEST_F(PrintTargetMemoryTest, StoreCreatesTheFileAndKeepsUnknownKeysInOrder)
{
    PrintTargetMemory::Store("58x40", "Roll", path);
    EXPECT_EQ(Text(), R"({"version":1,"labels":{},"sizes":{},"chosen":{"58x40":"Roll"}})");

    Write(R"({"sizes":{"s":1},"extra":[1,2],"labels":{},"chosen":{"58x40":"Roll"}})");
    // A new key goes to the end of "chosen", and the unknown "extra" and the order of the
    // top-level keys survive the rewrite.
    PrintTargetMemory::Store("58x40@a4", "Офис «HP»", path);
    EXPECT_EQ(Text(), R"({"sizes":{"s":1},"extra":[1,2],"labels":{},"chosen":{"58x40":"Roll","58x40@a4":"Офис «HP»"}})");
    // Storing over an existing key replaces its value, nullopt removes the key, and removing a key
    // that is not there changes nothing.
    PrintTargetMemory::Store("58x40", "Other", path);
    PrintTargetMemory::Store("58x40@a4", std::nullopt, path);
    PrintTargetMemory::Store("10x10", std::nullopt, path);
    EXPECT_EQ(Text(), R"({"sizes":{"s":1},"extra":[1,2],"labels":{},"chosen":{"58x40":"Other"}})");
}

TEST_F(PrintTargetMemoryTest, StoreOverAnUnacceptedFileStartsANewTree)
{
    // "sizes" is absent, so the tree is not accepted, and its old choice and the "mine" key are
    // lost with it.
    Write(R"({"version":1,"labels":{},"chosen":{"58x40":"Roll"},"mine":true})");
    PrintTargetMemory::Store("30x20", "Small", path);
    EXPECT_EQ(Text(), R"({"version":1,"labels":{},"sizes":{},"chosen":{"30x20":"Small"}})");

    // This tree is accepted, since only "labels" and "sizes" decide that. Its unusable "chosen" is
    // replaced by an empty object even though the call only removes a key.
    Write(R"({"labels":{},"sizes":{},"chosen":["58x40"]})");
    PrintTargetMemory::Store("30x20", std::nullopt, path);
    EXPECT_EQ(Text(), R"({"labels":{},"sizes":{},"chosen":{}})");
}

TEST_F(PrintTargetMemoryTest, FailedWritesAreDroppedAndLeaveTheFileAsItWas)
{
    Write(NewTree);
    // The name alone has as many bytes as the write limit, so the tree around it takes the text
    // beyond it. Nothing is thrown and the old file stays.
    PrintTargetMemory::Store("58x40", std::string(PrintTargetMemory::WriteLimit, 'q'), path);
    EXPECT_EQ(Text(), NewTree);

    // A file where the folder of the memory belongs: the folder cannot be made.
    const TempFolder other;
    // "runtime/profile" is written as a file, so the path below it can never be opened or created.
    const std::string blocked = other.Write("runtime/profile", "not a folder") + "/print-targets.json";
    EXPECT_NO_THROW(PrintTargetMemory::Store("58x40", "Roll", blocked));
    EXPECT_EQ(TempFolder::Read(other.Path("runtime/profile")), "not a folder");
}

}
