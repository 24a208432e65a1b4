// A reader of the image PDFs' few objects, by their dictionaries' text.
#include "support/PdfImageReader.h"

#include <zlib.h>

#include <cstdint>
#include <map>
#include <regex>
#include <stdexcept>

namespace TestSupport {

namespace {

// The PNG row filters the images may use (PDF's predictors 10 and up carry one byte per row).
constexpr unsigned char PngNone = 0;
// Each byte is stored as its difference from the byte above it, modulo 256.
constexpr unsigned char PngUp = 2;

[[noreturn]] void Malformed(const std::string& what)
{
    throw std::runtime_error("image PDF: " + what);
}

// Finds objects through the cross-reference table and checks each entry against the file while it
// is built. It keeps a reference to the PDF text, and Stream returns views into it, so that string
// must outlive the table and the views.
class ObjectTable {
public:
    explicit ObjectTable(const std::string& pdf)
        : pdf_(pdf)
    {
        const std::size_t start = pdf.rfind("startxref\n");
        if (start == std::string::npos) {
            Malformed("no startxref");
        }
        const std::size_t table = std::stoull(pdf.substr(start + 10));
        std::smatch head;
        const std::string tableText = pdf.substr(table, pdf.find("trailer", table) - table);
        if (!std::regex_search(tableText, head, std::regex("^xref\n0 (\\d+)\n"))) {
            Malformed("no cross-reference table at startxref");
        }
        const std::size_t count = std::stoull(head[1]);
        // The matched head runs through the "0 count" line, so this is where entry 0 starts.
        const std::size_t entries = table + head.length(0);
        // Entry 0 heads the list of free objects and names no real one. Entries are 20 bytes each,
        // so object 3 is found 60 bytes on.
        for (std::size_t object = 1; object < count; ++object) {
            const std::string entry = pdf.substr(entries + 20 * object, 20);
            const std::size_t offset = std::stoull(entry.substr(0, 10));
            // The 7 is the length of " 0 obj\n"; for object 12 nine characters are compared.
            if (pdf.compare(offset, std::to_string(object).size() + 7, std::to_string(object) + " 0 obj\n") != 0) {
                Malformed("entry " + std::to_string(object) + " does not point at its object");
            }
            offsets_[object] = offset;
        }
        trailer_ = pdf.substr(pdf.find("trailer", table));
    }

    const std::string& Trailer() const { return trailer_; }

    // The object's text up to its stream or its end.
    std::string Dictionary(std::size_t object) const
    {
        const std::size_t start = At(object);
        // An object without a stream may be followed by one that has it, so the nearer mark wins.
        // A mark that is not found is npos, the largest value, and loses to the other.
        const std::size_t end = std::min(pdf_.find("stream\n", start), pdf_.find("endobj", start));
        return pdf_.substr(start, end - start);
    }

    // The bytes between "stream\n" and the object's recorded length.
    std::string_view Stream(std::size_t object, std::size_t length) const
    {
        const std::size_t start = pdf_.find("stream\n", At(object)) + 7;
        // Checking what follows the bytes catches a recorded length that is too short or too long.
        if (pdf_.compare(start + length, 10, "\nendstream") != 0) {
            Malformed("stream of object " + std::to_string(object) + " is not its /Length long");
        }
        return std::string_view(pdf_).substr(start, length);
    }

private:
    std::size_t At(std::size_t object) const
    {
        const auto found = offsets_.find(object);
        if (found == offsets_.end()) {
            Malformed("no object " + std::to_string(object));
        }
        return found->second;
    }

    const std::string& pdf_;
    std::map<std::size_t, std::size_t> offsets_;
    std::string trailer_;
};

// Returns the pattern's first group, so each pattern passed in needs one. The error quotes at most
// 200 characters of the text.
std::string Match(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) {
        Malformed("no " + pattern + " in " + text.substr(0, 200));
    }
    return match[1];
}

std::size_t Number(const std::string& text, const std::string& pattern)
{
    return std::stoull(Match(text, pattern));
}

// An integer written in place, or the integer object a reference names.
std::size_t Length(const ObjectTable& objects, const std::string& dictionary)
{
    std::smatch match;
    // The reference is tried first because the plain pattern would also match "/Length 7 0 R" and
    // take the object number 7 for the length.
    if (std::regex_search(dictionary, match, std::regex("/Length (\\d+) 0 R"))) {
        return Number(objects.Dictionary(std::stoull(match[1])), "obj\n(\\d+)\n");
    }
    return Number(dictionary, "/Length (\\d+)");
}

std::vector<unsigned char> Inflate(std::string_view compressed, std::size_t size)
{
    // One spare byte lets a stream that is a byte too long inflate and then fail the size check
    // below.
    std::vector<unsigned char> bytes(size + 1);
    uLongf made = static_cast<uLongf>(bytes.size());
    const int result = uncompress(bytes.data(), &made, reinterpret_cast<const Bytef*>(compressed.data()),
        static_cast<uLong>(compressed.size()));
    if (result != Z_OK || made != size) {
        Malformed("image stream does not inflate to its pixels");
    }
    bytes.resize(size);
    return bytes;
}

RgbPicture Image(const ObjectTable& objects, std::size_t object)
{
    const std::string dictionary = objects.Dictionary(object);
    RgbPicture picture;
    picture.Width = static_cast<std::int32_t>(Number(dictionary, "/Width (\\d+)"));
    picture.Height = static_cast<std::int32_t>(Number(dictionary, "/Height (\\d+)"));
    // The parameters are compared as exact text, spacing and order included. They fix three
    // colours of eight bits, which the row arithmetic below relies on.
    const std::string predictor = "/DecodeParms << /Predictor 12 /Colors 3 /BitsPerComponent 8 /Columns "
        + std::to_string(picture.Width) + " >>";
    for (const std::string& needed : { std::string("/Subtype /Image"), std::string("/ColorSpace /DeviceRGB"),
             std::string("/BitsPerComponent 8"), std::string("/Filter /FlateDecode"), predictor }) {
        if (dictionary.find(needed) == std::string::npos) {
            Malformed("image without " + needed);
        }
    }
    const std::size_t rowBytes = std::size_t(3) * picture.Width;
    // Each inflated row starts with its filter byte. An image 100 wide and 50 high has 300 bytes
    // of pixels a row, so 301 * 50 = 15050 bytes are expected here and 15000 are kept.
    const std::vector<unsigned char> rows
        = Inflate(objects.Stream(object, Length(objects, dictionary)), (1 + rowBytes) * picture.Height);
    picture.Rgb.resize(rowBytes * picture.Height);
    for (std::size_t y = 0; y < std::size_t(picture.Height); ++y) {
        const unsigned char filter = rows[y * (1 + rowBytes)];
        if (filter != PngNone && filter != PngUp) {
            Malformed("image row filter " + std::to_string(filter));
        }
        const unsigned char* stored = &rows[y * (1 + rowBytes) + 1];
        unsigned char* pixels = &picture.Rgb[y * rowBytes];
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The byte above comes from the decoded picture, not from the stored rows, so rows
            // must be undone from top to bottom. The first row has nothing above it and counts 0.
            const unsigned char above = filter == PngUp && y > 0 ? picture.Rgb[(y - 1) * rowBytes + i] : 0;
            // The cast wraps the sum as the filter requires: 250 stored under 10 gives 260, kept
            // as 4.
            pixels[i] = static_cast<unsigned char>(stored[i] + above);
        }
    }
    return picture;
}

}

// Follows the references from the trailer to the catalog, the page tree and each page's Im0 image,
// so the pictures come in the order of /Kids. Each kid must itself be a page with such an image;
// otherwise the read fails.
std::vector<RgbPicture> ReadPdfPageImages(const std::string& pdf)
{
    const ObjectTable objects(pdf);
    const std::size_t catalog = Number(objects.Trailer(), "/Root (\\d+) 0 R");
    const std::size_t pageTree = Number(objects.Dictionary(catalog), "/Pages (\\d+) 0 R");
    const std::string kids = Match(objects.Dictionary(pageTree), "/Kids \\[([^\\]]*)\\]");
    std::vector<RgbPicture> images;
    // The iterator keeps pointing at this regex and at the kids text, so both are named variables
    // that outlive the loop.
    const std::regex reference("(\\d+) 0 R");
    for (auto kid = std::sregex_iterator(kids.begin(), kids.end(), reference); kid != std::sregex_iterator(); ++kid) {
        const std::string page = objects.Dictionary(std::stoull((*kid)[1]));
        images.push_back(Image(objects, Number(page, "/XObject << /Im0 (\\d+) 0 R >>")));
    }
    return images;
}

}
