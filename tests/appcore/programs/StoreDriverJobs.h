// The store driver's operations, as the program's outputs and its start-up run them: a code file
// imported, print jobs sent label by label to a printer on 127.0.0.1, exports published through a
// staging file, and the settling of what a killed copy left behind.
#pragma once

#include "StoreDriverTrace.h"

#include <cstdint>
#include <random>
#include <string>

namespace Tamsel {
class HonestCodeStore;
}

namespace StoreDriver {

// Exit codes besides 0 and a failure's 1.
inline constexpr int OwnJobTaken = 3;
inline constexpr int StoreEmpty = 5;

// Ends the driver with the exit code.
struct Stop {
    int code;
};

// The separator of the codes of one label in a printer line and an exported file.
inline constexpr char CodeSeparator = ' ';

struct Work {
    const Tamsel::HonestCodeStore& store;
    const Trace& trace;
    // The product whose codes are printed.
    std::string gtin;
    int printerPort = 0;
    std::string exportFolder;
    // Where each job holds its lock while it runs.
    std::string jobFolder;
    std::mt19937_64 random;
};

// The lines of the file, one code each, under the file's name; prints the counts.
void ImportFile(const Tamsel::HonestCodeStore& store, const Trace& trace, const std::string& file);
// A code file loaded as the codes window loads it (read as text, a loaded-file record made), and one
// loaded before read again as a label's refresh does (the record of that file name).
void LoadFile(const Tamsel::HonestCodeStore& store, const Trace& trace, const std::string& file);
void RefreshFile(const Tamsel::HonestCodeStore& store, const Trace& trace, const std::string& file);

// A job of 1-200 labels of 1-3 codes each: reserved with its pending print, attempted and sent in
// steps of 10 labels, settled with the labels sent (sometimes fewer than all, as when a printer
// fails). Throws Stop with OwnJobTaken when the store no longer holds the job for it.
void PrintJob(Work& work);
// The same labels written to a file: reserved with the content, staged, published, finished.
void ExportJob(Work& work);

// What a copy does as it starts: the orphaned jobs (no copy holds their lock) settled, the exports
// recovered and those it cannot decide finished as used. Prints the counts; false when any export
// reported an error.
bool Settle(const Tamsel::HonestCodeStore& store, const Trace& trace, const std::string& jobFolder);

}
