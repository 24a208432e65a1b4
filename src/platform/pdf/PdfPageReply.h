// The page program's answer on its standard output: one text line, then the picture bytes it announces.
#pragma once

#include "platform/pdf/PdfPageFacts.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Platform {

struct PdfPageReply {
    PdfPageFacts Facts;
    // The PNG, or the grey pixels of a grey page; empty when only the page's facts were asked for.
    std::vector<unsigned char> Picture;
};

std::string WritePdfPageReply(const PdfPageReply& reply);
std::string WritePdfPageRefusal(PdfRefusal refusal);

// The reply, or PdfPageError with the refusal the program gave; Failed for anything malformed.
PdfPageReply ReadPdfPageReply(std::string_view bytes);

}
