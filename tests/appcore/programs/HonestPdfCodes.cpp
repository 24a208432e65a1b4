// Not a test: prints the codes of PDF code files or pictures as the program reads them, so real files can be
// checked by hand. Usage: honest_pdf_codes FILE...
// A PDF prints every decoded text in order (GS shown as <GS>), then each key of its page map with its pages,
// and the page count; a picture prints its texts or "пусто" for a blank one. Each file ends with the time taken.
#include "appcore/codes/HonestPdfCodes.h"
#include "barcode/Gs1ElementStrings.h"
#include "core/services/TamselError.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Tamsel::HonestPdfCodes;

void PrintPdf(const std::string& path)
{
    const HonestPdfCodes::Contents contents = HonestPdfCodes::Read(Tamsel::Paths::Selection(path, false), {});
    for (const std::string& line : contents.Lines) {
        std::cout << "  " << Orvane::Barcode::Gs1ElementStrings::Printable(line) << "\n";
    }
    for (const auto& [key, pages] : contents.Pages) {
        std::cout << "  " << key << " — стр.";
        for (const std::int32_t page : pages) {
            std::cout << " " << page;
        }
        std::cout << "\n";
    }
    std::cout << "  страниц: " << contents.PageCount << ", текстов: " << contents.Lines.size() << "\n";
}

void PrintPicture(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    const std::vector<unsigned char> bytes {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    const HonestPdfCodes::PictureCodes codes = HonestPdfCodes::ReadPicture(bytes);
    if (codes.Blank) {
        std::cout << "  пусто\n";
    }
    for (const std::string& text : codes.Texts) {
        std::cout << "  " << Orvane::Barcode::Gs1ElementStrings::Printable(text) << "\n";
    }
    std::cout << "  текстов: " << codes.Texts.size() << "\n";
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: honest_pdf_codes FILE...\n";
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::cout << path << ":\n";
        const auto start = std::chrono::steady_clock::now();
        try {
            if (HonestPdfCodes::IsPdf(path)) {
                PrintPdf(path);
            } else {
                PrintPicture(path);
            }
        } catch (const std::exception& failure) {
            std::cout << "  отказ: " << failure.what() << "\n";
            status = 1;
        }
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        std::cout << "  время: " << taken.count() << " с\n";
    }
    return status;
}
