// The page program's answer on its standard output: one text line, then the picture bytes it announces.
#pragma once

#include "platform/pdf/PdfPageFacts.h"

#include <cstddef>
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
// The reply's text line alone, with its line feed: the picture's bytes follow it.
std::string WritePdfPageReplyLine(const PdfPageFacts& facts, std::size_t pictureBytes);
std::string WritePdfPageRefusal(PdfRefusal refusal);

// The reply, or PdfPageError with the refusal the program gave; Failed for anything malformed.
PdfPageReply ReadPdfPageReply(std::string_view bytes);

struct PdfPageReplyHead {
    PdfPageFacts Facts;
    std::size_t PictureBytes = 0;
};

// The text line of a reply without its line feed; fails as ReadPdfPageReply.
PdfPageReplyHead ReadPdfPageReplyLine(std::string_view line);

}
