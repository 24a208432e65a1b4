// The names on the editor's tabs: the label's title, told apart from other tabs with the same title
// by the file name or by a number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// What naming needs of one tab, in strip order.
struct TabTitle {
    // The document's title; empty when it has none.
    std::string Title;
    // The file the tab is bound to, none for a label never saved.
    std::optional<std::string> FilePath;
};

// The first tab of a title keeps the bare title. A later one is "title — file.ov" when its file's
// name differs from the title, else "title (n)" with n its place among the tabs of that title. The
// titles are compared exactly, letter case included.
std::string TabName(const std::vector<TabTitle>& tabs, std::size_t index);

}
