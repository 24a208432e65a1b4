// What the kill tests of file outputs share: the settling a copy starting anew does, and the check
// that every code written to a file is printed once and no other code is.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/output/FieldCounterStore.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace ExportKillChecks {

// No print job runs; open exports are judged by their files.
inline void SettleAsANewCopy(const Tamsel::HonestCodeStore& store, const Tamsel::FieldCounterStore& counters)
{
    store.Orphans([](const std::string&) { return false; });
    for (const auto& reservation : store.RecoverExports()) {
        store.FinishExport(reservation.History.Id, &counters);
    }
}

// `inFiles`: each code read back from the written files, with the number of files holding it.
inline void ExpectEachFileCodePrintedOnce(const Tamsel::HonestCodeStore& store, const std::map<std::string, int>& inFiles)
{
    const auto content = store.ReadQuery();
    std::set<std::string> printed;
    for (const auto& [key, entry] : content->Products.at(0).Codes) {
        EXPECT_NE(entry.State, "reserved") << entry.Code;
        if (entry.State == "printed") {
            printed.insert(entry.Code);
        }
    }
    for (const auto& [code, files] : inFiles) {
        EXPECT_EQ(files, 1) << code << " is in more than one file";
        EXPECT_TRUE(printed.contains(code)) << code << " was written but is not printed";
    }
    EXPECT_EQ(printed.size(), inFiles.size()) << "a printed code is in no file";
    EXPECT_TRUE(content->Exports.empty());
}

}
