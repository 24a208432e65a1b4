// A store killed at any step of any of its atomic writes leaves both index generations readable with
// every table they name, and the library takes the next store.
#include "data/library/DataLibrary.h"

#include "LibraryProfile.h"

#include "documents/paths/PersistenceProbe.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

using Orvane::Core::Json;
using Tamsel::DataLibrary;
using Tamsel::ManagedStore;
using TestSupport::ChildProcess::Killed;

namespace {

// Three table files, index.json and previous.json, five steps each.
constexpr int KilledStoreSteps = 25;

// The mark of each generation's cells, to tell which generation a table belongs to.
std::string MarkOf(const Tamsel::TableData& table)
{
    const std::string& cell = table.Rows().front().front();
    return cell.substr(cell.find('-', 2) + 1);
}

// The marks of the generation's tables in index order, each read whole.
std::vector<std::string> ReadWhole(DataLibrary& library, const std::vector<Json>& generation)
{
    std::vector<std::string> marks;
    for (const Json& entry : generation) {
        const Tamsel::TableData table = library.Read(entry);
        EXPECT_EQ(table.Rows().size(), 2u);
        marks.push_back(entry["name"].get<std::string>() + ":" + MarkOf(table));
    }
    return marks;
}

}

TEST(DataLibraryKill, BothGenerationsReadWholeWhereverAStoreWasKilled)
{
    const std::vector<std::string> second {"А:2", "Б:1"};
    const std::vector<std::string> third {"А:3", "Б:3", "В:3"};
    for (int step = 1; step <= KilledStoreSteps; ++step) {
        SCOPED_TRACE(step);
        LibraryProfile profile;
        Json a, b;
        {
            DataLibrary library(profile.Path());
            const std::vector<Json> first = library.PutMany({{LibraryTables::Goods(2, "-1"), "a.csv", "А"},
                {LibraryTables::Goods(2, "-1"), "b.csv", "Б"}});
            a = library.Put(LibraryTables::Goods(2, "-2"), "a.csv", "А", first[0]);
            b = first[1];
        }
        const int outcome = TestSupport::ChildProcess::Run([&] {
            auto reached = std::make_shared<int>(0);
            Tamsel::PersistenceProbe::Observe([reached, step](std::string_view, const std::string&) {
                if (++*reached == step) {
                    raise(SIGKILL);
                }
            });
            DataLibrary library(profile.Path());
            library.PutMany({{LibraryTables::Goods(2, "-3"), "a.csv", "А", a},
                {LibraryTables::Goods(2, "-3"), "b.csv", "Б", b}, {LibraryTables::Goods(2, "-3"), "c.csv", "В"}});
        });
        ASSERT_EQ(outcome, Killed);

        DataLibrary library(profile.Path());
        ASSERT_FALSE(library.Store().LoadError()) << *library.Store().LoadError();
        const std::vector<std::string> current
            = ReadWhole(library, ManagedStore::SnapshotRows(library.Store().Current()));
        const std::vector<std::string> previous = ReadWhole(library, library.Store().PreviousItems());
        // The index is replaced at steps 16 to 20; its new content is in place from its rename on.
        const bool published = step >= 19;
        EXPECT_EQ(current, published ? third : second);
        // previous.json follows the index; until its own rename it holds the first generation.
        const std::vector<std::string> first {"А:1", "Б:1"};
        EXPECT_EQ(previous, step >= 24 ? second : first);

        const std::vector<Json> entries = ManagedStore::SnapshotRows(library.Store().Current());
        EXPECT_NO_THROW(library.Put(LibraryTables::Goods(2, "-4"), "a.csv", "А", entries.front()));
    }
}
