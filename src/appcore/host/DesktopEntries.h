// The texts of the per-user desktop files that make the desktop know our document types: the
// shared-mime-info package, the application's desktop entry and the thumbnailer entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::DesktopEntries {

// Label documents open in the program; sheet compositions are only described and thumbnailed.
inline constexpr std::string_view DocumentType = "application/x-ziver-quorin-document";
inline constexpr std::string_view SheetType = "application/x-ziver-quorin-sheet";
inline constexpr std::string_view DesktopFileName = "ziver-quorin.desktop";

// Both types with their Russian descriptions and case-insensitive globs, as sub-classes of JSON
// (which both files are), so that content sniffing cannot take them for plain JSON.
std::string MimePackage();

// The application entry opening one document: Exec runs the program on the chosen file.
std::string ApplicationEntry(const std::string& program, const std::optional<std::string>& icon);

// The thumbnailer entry for both types: the thumbnailer is given the input file, the output PNG
// and the requested size.
std::string ThumbnailerEntry(const std::string& thumbnailer);

// A path as one quoted argument of an Exec key, escaped by the freedesktop Desktop Entry rules:
// first the quoting rules, then the string escapes of every value.
std::string ExecArgument(std::string_view path);

}
