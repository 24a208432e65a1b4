// The system libraries whose search order the program would pin, kept as data.
#pragma once

#include <array>
#include <string_view>

namespace Tamsel::SystemLibraries {

// The Windows system libraries of the program's own platform calls, in the order they were listed.
inline constexpr std::array<std::string_view, 13> Names {"advapi32.dll", "combase.dll", "comdlg32.dll", "gdi32.dll",
    "kernel32.dll", "shell32.dll", "user32.dll", "winspool.drv", "ole32.dll", "dwmapi.dll", "shcore.dll",
    "uxtheme.dll", "crypt32.dll"};

// Does nothing: Linux has no library search order that puts the program's folder before the system's to pin,
// and the barcode library is opened by its path beside the program.
void Pin();

}
