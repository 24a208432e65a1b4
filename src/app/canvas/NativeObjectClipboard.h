// The object clipboard's format on the system clipboard, through Qt: offered, read and written on
// the UI thread, as QClipboard allows.
#pragma once

#include <optional>
#include <string>

namespace Tamsel::NativeObjectClipboard {

inline constexpr char ServiceBusy[] = "Системный буфер обмена не отвечает. Повторите вставку.";

// Whether the clipboard offers the format; true when the clipboard cannot be asked, so that the
// paste command stays available and the paste itself tells what is wrong.
bool Has();
// The clipboard's bytes of the format, none when it holds none. Refuses more than 4 MiB
// ("Слишком много данных") before anything is parsed, and answers ServiceBusy when the format is
// offered but no bytes come (the X11 selection owner did not answer in time).
std::optional<std::string> Read();
// Puts the bytes on the clipboard under the format; they outlive the program only where a
// clipboard manager keeps them.
void Write(const std::string& bytes);

}
