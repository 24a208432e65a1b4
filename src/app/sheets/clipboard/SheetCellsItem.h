// The clipboard item of a sheet cell group: the one item of its application format on the system
// clipboard, through Qt, on the UI thread.
#pragma once

#include <optional>
#include <string>

class QClipboard;

namespace Tamsel::SheetCellsItem {

// Replaces the clipboard's content with the bytes as the only item. On X11 Qt hands what the
// program owns to the desktop's clipboard manager when the program ends, which keeps it
// afterwards; Qt has no earlier flush.
void Set(QClipboard& clipboard, const std::string& bytes);
// The item's bytes as they are (the reader holds them to the size limit); none when the
// clipboard holds no such item.
std::optional<std::string> Read(const QClipboard& clipboard);

}
