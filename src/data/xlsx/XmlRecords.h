// The elements of one name in a part, streamed one at a time without a tree.
#pragma once

#include "data/xlsx/AccountedXmlReader.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tamsel::Xlsx {

// The elements of one local name in the main namespace, at any depth, in document order. The
// charges of what was read for one element last until the next is asked for; the caller reads
// the element's subtree (XmlSubtree) before asking, and elements of the name inside it are its own.
class XmlRecords {
public:
    XmlRecords(std::unique_ptr<AccountedXmlReader> reader, std::string_view localName);

    // Releases what the last element cost and moves to the next one; false at the end of the part,
    // which closes the reader.
    bool Next();
    AccountedXmlReader& Reader() noexcept { return *reader_; }

private:
    std::unique_ptr<AccountedXmlReader> reader_;
    std::string localName_;
};

}
