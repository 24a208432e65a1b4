// What the print window reaches of the program whatever it prints: the print targets and their
// names, the remembered printer of a size, the printer check, the presets file and the window's
// kept state.
#pragma once

#include "printwindow/PrintWindow.h"

#include <functional>
#include <string>

namespace Tamsel {

struct PrintScreenState;

// The services without the labels' own (Prepare, Picture, PdfFile, Current, FileTitle), which the
// caller adds; the profile's printer settings are read for each question.
PrintWindow::Services ProgramPrintServices(const std::string& profileFolder, std::function<PrintScreenState&()> state);

}
