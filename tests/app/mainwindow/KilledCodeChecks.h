// What the kill tests of outputs with marking codes share: the settling a copy starting anew does,
// the codes the store holds as printed, and the check that every code written to a file is printed
// once and no other code is.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/output/FieldCounterStore.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace KilledCodeChecks {

// No print job runs; open exports are judged by their files.
inline void SettleAsANewCopy(const Tamsel::HonestCodeStore& store, const Tamsel::FieldCounterStore& counters)
{
    store.Orphans([](const std::string&) { return false; });
    for (const auto& reservation : store.RecoverExports()) {
        store.FinishExport(reservation.History.Id, &counters);
    }
}

// The first product's codes in the state "printed"; none may be left "reserved".
inline std::set<std::string> PrintedCodes(const Tamsel::HonestCodeStore& store)
{
    const auto content = store.ReadQuery();
    std::set<std::string> printed;
    for (const auto& [key, entry] : content->Products.at(0).Codes) {
        EXPECT_NE(entry.State, "reserved") << entry.Code;
        if (entry.State == "printed") {
            printed.insert(entry.Code);
        }
    }
    return printed;
}

// `inFiles`: each code read back from the written files, with the number of files holding it.
inline void ExpectEachFileCodePrintedOnce(const Tamsel::HonestCodeStore& store, const std::map<std::string, int>& inFiles)
{
    const std::set<std::string> printed = PrintedCodes(store);
    for (const auto& [code, files] : inFiles) {
        EXPECT_EQ(files, 1) << code << " is in more than one file";
        EXPECT_TRUE(printed.contains(code)) << code << " was written but is not printed";
    }
    EXPECT_EQ(printed.size(), inFiles.size()) << "a printed code is in no file";
    EXPECT_TRUE(store.ReadQuery()->Exports.empty());
}

}
