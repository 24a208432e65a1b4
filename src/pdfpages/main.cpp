// The page program: describes or draws one page of one PDF and writes its reply to standard output.
// It runs as a child of the program, one page per run, so that a file that hangs or crashes Poppler
// ends only this process. Arguments: the file, the page number, the longest side (0: facts only).
// With "--grey FILE LONGEST" it opens the file once and answers each page number read from a line
// of standard input with that page drawn grey, until the input ends.
#include "PopplerPages.h"

#include "platform/processes/ProcessLimits.h"
#include "platform/pdf/PdfPageReply.h"

#include <poppler/cpp/poppler-global.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

std::optional<std::int32_t> PageProgramNumber(const char* text)
{
    std::int32_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

void IgnorePopplerMessage(const std::string&, void*) {}

bool WritePageProgramReply(const std::string& reply)
{
    return std::fwrite(reply.data(), 1, reply.size(), stdout) == reply.size() && std::fflush(stdout) == 0;
}

// A file that cannot be opened still answers every request, so the parent reads one reply a page.
int ServeGreyPages(const char* file, std::int32_t longest)
{
    std::optional<Orvane::PdfPages::PopplerGreyPages> pages;
    std::optional<Orvane::Platform::PdfRefusal> unopened;
    try {
        pages.emplace(file);
    } catch (const Orvane::Platform::PdfPageError& refused) {
        unopened = refused.Refusal();
    }
    std::array<char, 32> line {};
    while (std::fgets(line.data(), static_cast<int>(line.size()), stdin) != nullptr) {
        line[std::strcspn(line.data(), "\n")] = '\0';
        const auto page = PageProgramNumber(line.data());
        if (!page) {
            return 2;
        }
        std::string reply;
        try {
            if (unopened) {
                throw Orvane::Platform::PdfPageError(*unopened);
            }
            const Orvane::PdfPages::DrawnPage drawn = pages->Draw(*page, longest);
            reply = Orvane::Platform::WritePdfPageReply({drawn.Facts, drawn.Picture});
        } catch (const Orvane::Platform::PdfPageError& refused) {
            reply = Orvane::Platform::WritePdfPageRefusal(refused.Refusal());
        }
        if (!WritePageProgramReply(reply)) {
            return 1;
        }
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    const bool grey = argc == 4 && std::strcmp(argv[1], "--grey") == 0;
    if (argc != 4) {
        std::fputs("usage: ziver-quorin-pdf FILE PAGE LONGEST | ziver-quorin-pdf --grey FILE LONGEST\n", stderr);
        return 2;
    }
    const auto page = grey ? std::optional<std::int32_t>(0) : PageProgramNumber(argv[2]);
    const auto longest = PageProgramNumber(argv[3]);
    if (!page || !longest || (grey && (*longest < 1 || *longest > Orvane::Platform::PdfMaximumLongestSide))) {
        std::fputs("ziver-quorin-pdf: PAGE and LONGEST are whole numbers\n", stderr);
        return 2;
    }
    // A hostile file may ask Poppler for any amount of memory: past this the allocation fails here
    // (and the child ends) instead of pressing the editor. Two pictures of 2048 × 2048 need 32 MiB.
    // AddressSanitizer reserves terabytes of shadow address space up front, so its builds go uncapped.
#if !defined(__SANITIZE_ADDRESS__)
    constexpr std::uint64_t PageProgramAddressSpace = 2ULL * 1024 * 1024 * 1024;
    Orvane::Platform::LimitOwnAddressSpace(PageProgramAddressSpace);
#endif
    // A broken file can make Poppler talk a great deal; none of it is for the user.
    poppler::set_debug_error_function(IgnorePopplerMessage, nullptr);
    if (grey) {
        return ServeGreyPages(argv[2], *longest);
    }
    std::string reply;
    try {
        const Orvane::PdfPages::DrawnPage drawn = Orvane::PdfPages::ReadPopplerPage(argv[1], *page, *longest);
        reply = Orvane::Platform::WritePdfPageReply({drawn.Facts, drawn.Picture});
    } catch (const Orvane::Platform::PdfPageError& refused) {
        reply = Orvane::Platform::WritePdfPageRefusal(refused.Refusal());
    }
    return WritePageProgramReply(reply) ? 0 : 1;
}
