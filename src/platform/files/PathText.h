// Lexical handling of absolute file-system paths: no file system access, no link resolution.
#pragma once

#include <string>
#include <string_view>

namespace Orvane::Platform::PathText {

inline constexpr char Separator = '/';

bool IsAbsolute(std::string_view path);

// The path made absolute against the current folder, with "." and ".." applied, repeated and
// trailing separators removed; ".." above the root stays at the root.
std::string Absolute(std::string_view path);

// The folder holding an absolute, normalised path; empty for the root itself.
std::string Parent(std::string_view path);

// The last part of the path; empty for the root.
std::string FileName(std::string_view path);

// From the last full stop of the file name on, ASCII letters lowered, so that no culture (the
// Turkish dotless i, for one) changes it; empty when the name has none.
std::string LowerExtension(std::string_view path);

// `folder` and `name` with exactly one separator between them.
std::string Join(std::string_view folder, std::string_view name);

// Whether `path` is `folder` or lies below it, compared exactly.
bool IsInside(std::string_view path, std::string_view folder);

}
