// The texts of the per-user desktop files that make the desktop know our document types: the
// shared-mime-info package, the application's desktop entry and the thumbnailer entry.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::DesktopEntries {

// Label documents open in the program; sheet compositions are only described and thumbnailed.
inline constexpr std::string_view DocumentType = "application/x-ziver-quorin-document";
inline constexpr std::string_view SheetType = "application/x-ziver-quorin-sheet";
inline constexpr std::string_view DesktopFileName = "ziver-quorin.desktop";
// The program's icon in the hicolor theme: PNG at each size, and SVG as its scalable form.
inline constexpr std::string_view IconName = "ziver-quorin";
inline constexpr std::array<int, 5> IconSizes {16, 24, 32, 48, 256};

// "<size>x<size>/apps/ziver-quorin.png", or "scalable/apps/ziver-quorin.svg" without a size: the
// icon's place below a hicolor folder, the same in Resources/hicolor and in the user's icon theme.
std::string IconFile(std::optional<int> size);
// Each size's file, then the scalable one.
std::vector<std::string> IconFiles();

// Both types with their Russian descriptions and case-insensitive globs, as sub-classes of JSON
// (which both files are), so that content sniffing cannot take them for plain JSON.
std::string MimePackage();

// The application entry opening one document: Exec runs the program on the chosen file; Icon names
// the icon in the desktop's icon theme, when one is given.
std::string ApplicationEntry(const std::string& program, const std::optional<std::string>& icon);

// The thumbnailer entry for both types: the thumbnailer is given the input file, the output PNG
// and the requested size.
std::string ThumbnailerEntry(const std::string& thumbnailer);

// A path as one quoted argument of an Exec key, escaped by the freedesktop Desktop Entry rules:
// first the quoting rules, then the string escapes of every value.
std::string ExecArgument(std::string_view path);

}
