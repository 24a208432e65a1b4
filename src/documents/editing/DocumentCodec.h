// The reader of label document files: strict parsing, removal of declared features of newer
// versions, then the storage layer's document validator.
#pragma once

#include "core/json/JsonFwd.h"

#include <span>
#include <string>
#include <vector>

namespace Orvane::Documents {

class DocumentCodec {
public:
    // The document the file's bytes hold. Fails with the strict reader's errors (INPUT_LIMIT,
    // DUPLICATE_KEY, ROOT_OBJECT, JSON syntax) or with the validator's.
    static Core::Json Read(std::span<const unsigned char> bytes);

    // What the last Read on this thread removed, for the user to be told when the document opens;
    // empty before the first read and after a read that removed nothing or failed before stripping.
    static std::vector<std::string> LastRemovedFeatures();

    // The text of a document file: indented, CR LF line ends.
    static std::string Write(const Core::Json& document);
};

}
