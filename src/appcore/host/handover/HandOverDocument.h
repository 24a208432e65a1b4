// The document a start of the program names on its command line, and the texts that tell the user
// why a named document did not open.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::HandOverDocument {

// The absolute path of the first argument that names a file: not an option, nor the value of one
// of the options the UI framework reads itself ("-style fusion"); "" when no argument does. Whether
// the file exists or is a label is left to the opening, which says so.
std::string Named(const std::vector<std::string>& arguments);

// Why the path cannot be opened as a label document: "Такого файла нет." or that it is no label;
// none when it names a label document file (ExternalOpen::Ziver).
std::optional<std::string> Refusal(const std::string& path);

// The box text for a document that did not open: the file named in the headline, the reason under
// it (`reason`, or the failure's user text), then its full path.
std::string NotOpened(const std::string& path, const std::string& reason);
std::string NotOpened(const std::string& path, const std::exception_ptr& failure);

}
