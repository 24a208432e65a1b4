// A stream of elements over the accounted reader, releasing each one's charges as it moves on.
#include "data/xlsx/XmlRecords.h"

#include "data/xlsx/XlsxNamespaces.h"

namespace Tamsel::Xlsx {

XmlRecords::XmlRecords(std::unique_ptr<AccountedXmlReader> reader, std::string_view localName)
    : reader_(std::move(reader)), localName_(localName)
{
}

bool XmlRecords::Next()
{
    if (!reader_) {
        return false;
    }
    reader_->ReleaseRunningTotal();
    while (reader_->Read()) {
        if (reader_->Is(Namespaces::Main, localName_)) {
            return true;
        }
    }
    reader_->ReleaseRunningTotal();
    reader_.reset();
    return false;
}

}
