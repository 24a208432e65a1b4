// A PDF document of finished pages, written in order into the capped stream.
#include "rendering/pdf/PdfDocumentWriter.h"

#include "rendering/geometry/WriterNumber.h"
#include "rendering/pdf/PdfContentText.h"
#include "rendering/pdf/PdfFlate.h"

#include <cstdio>

namespace Orvane::Rendering {

namespace {

    // Writes PDF objects one after another to a single stream and keeps the byte offset of each,
    // from which Close builds the cross-reference table. Add first writes the forms, pictures and
    // opacities that the page names, unless an earlier page already brought them, then the
    // content, the resources and the page object that refers to both. Object 1, the page tree, has
    // its number from the start so that pages can name it as their parent, but is written in
    // Close, once its kids are known. Close therefore has to come after the last Add.
    constexpr std::int32_t PageTree = 1;
    // Forms shorter than this are written as they are: zlib's frame would not pay for itself.
    constexpr std::size_t CompressedFormBytes = 128;

    std::string Reference(std::int32_t object) { return std::to_string(object) + " 0 R"; }

    std::string Number(double value) { return Geometry::WriterNumber(value); }

}

// Two slots exist at once, the free head and the page tree, so the first NewObject gives 2.
PdfDocumentWriter::PdfDocumentWriter(Tamsel::PdfCappedStream& stream)
    : stream_(stream)
    , offsets_(2, 0)
{
    // A comment of bytes above 127 marks the file as binary for programs that look.
    Write("%PDF-1.4\n%\xb5\xed\xae\xfb\n");
}

// Reserves a number without writing anything. Its offset stays 0 until BeginObject, so a number
// given out has to be begun before Close lists it in the table.
std::int32_t PdfDocumentWriter::NewObject()
{
    offsets_.push_back(0);
    return std::int32_t(offsets_.size() - 1);
}

void PdfDocumentWriter::BeginObject(std::int32_t object)
{
    // Taken before the header goes out, because the table has to point at the first digit of the
    // object's number.
    offsets_[std::size_t(object)] = stream_.Total();
    Write(std::to_string(object) + " 0 obj\n");
}

void PdfDocumentWriter::WriteStream(std::int32_t object, std::string_view dictionary, std::string_view data)
{
    BeginObject(object);
    Write("<< ");
    Write(dictionary);
    // The length covers data alone; the line feed written before endstream is not part of it.
    Write(" /Length " + std::to_string(data.size()) + " >>\nstream\n");
    Write(data);
    Write("\nendstream\nendobj\n");
}

void PdfDocumentWriter::Write(std::string_view text)
{
    stream_.Write(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

std::int32_t PdfDocumentWriter::Form(const PdfPage::Form& form)
{
    bool added = false;
    const std::size_t index = forms_.Find(form.Outline, added);
    if (!added) {
        return formObjects_[index];
    }
    const std::int32_t object = NewObject();
    // One entry is added for each outline that Find adds, so an index of forms_ is also the index
    // of its object here.
    formObjects_.push_back(object);
    PdfContentText body;
    body.Path(form.Outline.Verbs, form.Outline.Points, 0, 0);
    body.Operator(form.Outline.EvenOdd ? "f*" : "f");
    std::string dictionary = "/Type /XObject /Subtype /Form /BBox [" + Number(form.Box[0]) + " " + Number(form.Box[1])
        + " " + Number(form.Box[2]) + " " + Number(form.Box[3]) + "]";
    if (body.Text().size() >= CompressedFormBytes) {
        WriteStream(object, dictionary + " /Filter /FlateDecode", Flate(body.Text()));
    } else {
        WriteStream(object, dictionary, body.Text());
    }
    return object;
}

std::int32_t PdfDocumentWriter::Picture(const PdfPage::Picture& picture)
{
    const auto found = pictures_.find(picture.Key);
    if (found != pictures_.end()) {
        return found->second;
    }
    const std::string samples = "/Type /XObject /Subtype /Image /Width " + std::to_string(picture.Width) + " /Height "
        + std::to_string(picture.Height) + " /BitsPerComponent 8 /Interpolate true /Filter /FlateDecode";
    // 0 can stand for "no mask", since NewObject starts at 2.
    std::int32_t mask = 0;
    if (!picture.Alpha.empty()) {
        mask = NewObject();
        WriteStream(mask, samples + " /ColorSpace /DeviceGray", picture.Alpha);
    }
    const std::int32_t object = NewObject();
    WriteStream(object, samples + " /ColorSpace /DeviceRGB" + (mask != 0 ? " /SMask " + Reference(mask) : ""),
        picture.Colour);
    pictures_.emplace(picture.Key, object);
    heldBytes_ += std::int64_t(picture.Key.size() + 64);
    return object;
}

std::int32_t PdfDocumentWriter::Opacity(double alpha)
{
    // Looking up a double by exact value works because equal opacities come from the same
    // division, alpha / 255, in the page writer.
    const auto found = opacities_.find(alpha);
    if (found != opacities_.end()) {
        return found->second;
    }
    const std::int32_t object = NewObject();
    BeginObject(object);
    Write("<< /Type /ExtGState /CA " + Number(alpha) + " /ca " + Number(alpha) + " >>\nendobj\n");
    opacities_.emplace(alpha, object);
    return object;
}

void PdfDocumentWriter::Add(const PdfPage& page)
{
    std::string resources = "<<";
    if (!page.Forms.empty() || !page.Pictures.empty()) {
        resources += " /XObject <<";
        for (const PdfPage::Form& form : page.Forms) {
            // Form may write a whole object to the stream at this point, as Picture and Opacity
            // may below. The dictionary is therefore gathered in a string and begun as an object
            // of its own later.
            resources += " /" + form.Name + " " + Reference(Form(form));
        }
        for (const PdfPage::Picture& picture : page.Pictures) {
            resources += " /" + picture.Name + " " + Reference(Picture(picture));
        }
        resources += " >>";
    }
    if (!page.Opacities.empty()) {
        resources += " /ExtGState <<";
        for (const PdfPage::Opacity& opacity : page.Opacities) {
            resources += " /" + opacity.Name + " " + Reference(Opacity(opacity.Alpha));
        }
        resources += " >>";
    }
    resources += " >>";

    const std::int32_t content = NewObject();
    WriteStream(content, "/Filter /FlateDecode", page.Content);
    const std::int32_t resourceObject = NewObject();
    BeginObject(resourceObject);
    Write(resources + "\nendobj\n");
    const std::int32_t object = NewObject();
    BeginObject(object);
    Write("<< /Type /Page /Parent " + Reference(PageTree) + " /MediaBox [0 0 " + Number(page.BoxWidth) + " "
        + Number(page.BoxHeight) + "] /Contents " + Reference(content) + " /Resources " + Reference(resourceObject)
        + " /Group << /Type /Group /S /Transparency /I true /CS /DeviceRGB >> >>\nendobj\n");
    pages_.push_back(object);
}

void PdfDocumentWriter::Close()
{
    BeginObject(PageTree);
    std::string kids;
    for (const std::int32_t page : pages_) {
        kids += Reference(page) + " ";
    }
    Write("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages_.size()) + " >>\nendobj\n");
    const std::int32_t info = NewObject();
    BeginObject(info);
    Write("<< /Creator (Ziver Quorin) /Producer (Ziver Quorin) >>\nendobj\n");
    const std::int32_t catalog = NewObject();
    BeginObject(catalog);
    Write("<< /Type /Catalog /Pages " + Reference(PageTree) + " >>\nendobj\n");

    // The trailer needs the offset of the word "xref", so it is read before the table is written.
    const std::int64_t table = stream_.Total();
    std::string section = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char entry[24];
    for (std::size_t object = 1; object < offsets_.size(); ++object) {
        // An entry has to be exactly 20 bytes, as readers find entry n by multiplying. Offset 15
        // gives "0000000015 00000 n " and a line feed, which with the closing zero fits the 24
        // bytes.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[object]));
        section += entry;
    }
    Write(section);
    Write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " + Reference(catalog) + " /Info "
        + Reference(info) + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
}

}
