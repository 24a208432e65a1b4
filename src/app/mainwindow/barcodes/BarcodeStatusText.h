// What the barcode status strip says about the selected barcode: which findings it lists, its
// state's title, style role and icon, and the count on its disclosure button.
#pragma once

#include "barcode/BarcodeIssue.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tamsel {

struct BarcodeStatusIssues {
    // The errors alone when there are any, else the remarks; in the order found, each wording once.
    std::vector<BarcodeIssue> Shown;
    bool HasErrors = false;
};

struct BarcodeStatusLook {
    // An interface text, not yet translated.
    std::string Title;
    std::string Role;
    std::string Icon;
};

class BarcodeStatusText {
public:
    BarcodeStatusText() = delete;

    // The findings of the element with the id.
    static BarcodeStatusIssues Select(const std::vector<BarcodeIssue>& findings, const std::string& elementId);
    static BarcodeStatusLook Look(const BarcodeStatusIssues& issues);
    // "3 ошибки", "11 замечаний": the plural form translated before the count goes in.
    static std::string Count(std::int64_t count, bool errors);
};

}
