// The document a start of the program names on its command line, and the texts that tell the user
// why a named document did not open.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel::HandOverDocument {

// The absolute path of the first argument that names a label document file (ExternalOpen::Ziver);
// when none does, that of the first argument that names a file at all, which the opening then
// refuses with its reason; "" when no argument names a file. Options and the values of the options
// the UI framework reads itself ("-style fusion") name none.
std::string Named(const std::vector<std::string>& arguments);

// Why the path cannot be opened as a label document: "Такого файла нет." or that it is no label;
// none when it names a label document file (ExternalOpen::Ziver).
std::optional<std::string> Refusal(const std::string& path);

// The box text for a document that did not open: the file named in the headline, the reason under
// it (`reason`, or the failure's user text), then its full path.
std::string NotOpened(const std::string& path, const std::string& reason);
std::string NotOpened(const std::string& path, const std::exception_ptr& failure);

}
