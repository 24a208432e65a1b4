// Exact page boxes for a finished PDF: one incremental update appended after what the writer wrote.
#include "rendering/pdf/ControlledPdfFile.h"

#include "core/services/TamselError.h"
#include "rendering/geometry/WriterNumber.h"
#include "rendering/pdf/CancelledError.h"
#include "rendering/pdf/PdfSyntax.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace Tamsel {

namespace {

    namespace Syntax = Orvane::Rendering::PdfSyntax;
    using Orvane::Platform::ReadWriteFile;

    // Reads the cross-reference table and trailer at the end of a finished PDF, walks the objects
    // it lists in file order, and appends new versions of the page objects, then a second table
    // and trailer chained to the first. Data runs from ReadTrailer through ReadTable and PageBody
    // into RewritePage, and UpdateWriter places the new bytes at the end. The trailer must be read
    // before the first append, since it is searched for at the end of the file. Object offsets are
    // recorded as the objects are written and go into the new table last.
    [[noreturn]] void Refuse(const char* code) { throw TamselError(code, ""); }

    void Require(bool condition, const char* code)
    {
        if (!condition) {
            Refuse(code);
        }
    }

    std::string Number(double value) { return Orvane::Rendering::Geometry::WriterNumber(value); }

    // Ten digits with leading zeros.
    std::string OffsetText(std::int64_t offset)
    {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%010lld", static_cast<long long>(offset));
        return buffer;
    }

    // The height the writer wrote: digits and points only, so no sign, exponent or separator to read.
    double ParseHeight(std::string_view text)
    {
        // The whole text must be consumed, so "841.5" gives 841.5 while an empty text or "841.5x"
        // is refused. from_chars ignores the locale, so the decimal separator is a point on every
        // system.
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        Require(error == std::errc() && end == text.data() + text.size(), "PDF_CONTROLLED_PAGE_STRUCTURE");
        return value;
    }

    // The result is cut to what was really read, so it can be shorter than asked. This moves the
    // file position, and the length must not be negative.
    std::string ReadText(ReadWriteFile& file, std::int64_t offset, std::int64_t length)
    {
        std::string text(static_cast<std::size_t>(length), '\0');
        file.Seek(offset);
        text.resize(file.ReadFully(std::span(reinterpret_cast<unsigned char*>(text.data()), text.size())));
        return text;
    }

    // One object in use: the byte offset where its "N 0 obj" header begins, and its number N.
    struct XrefEntry {
        std::int64_t Offset;
        std::int64_t Object;
    };

    // What is learned of the file before the update. Length and StartXref describe the state
    // before anything is appended and are not refreshed afterwards; Size is also the first object
    // number free for new streams.
    struct Original {
        std::int64_t Length = 0;
        std::int64_t StartXref = 0;
        std::int64_t Size = 0;
        std::string Dictionary;
        std::vector<XrefEntry> Entries;
    };

    Original ReadTrailer(ReadWriteFile& file)
    {
        Original original;
        original.Length = file.Length();
        // A file shorter than the tail window is read whole, which keeps the starting offset from
        // going below zero.
        const std::int64_t tailLength = std::min(original.Length, ControlledPdfFile::TailLength);
        const std::string tail = ReadText(file, original.Length - tailLength, tailLength);
        const auto trailer = Syntax::MatchTrailer(tail);
        Require(trailer.has_value(), "PDF_CONTROLLED_STRUCTURE");
        // Copied, because the tail text it was found in ends with this function.
        original.Dictionary = std::string(trailer->Dictionary);
        original.StartXref = Syntax::ParseInt64(trailer->StartXref);
        Require(original.StartXref < original.Length, "PDF_CONTROLLED_STRUCTURE");
        const auto size = Syntax::FindSize(original.Dictionary);
        Require(size.has_value(), "PDF_CONTROLLED_STRUCTURE");
        original.Size = Syntax::ParseInt32(*size);
        Require(original.Size <= ControlledPdfFile::MaxSize, "OPERATION_STAGING_CAP");
        return original;
    }

    // The in-use objects of the cross-reference table at startxref.
    void ReadTable(ReadWriteFile& file, Original& original)
    {
        file.Seek(original.StartXref);
        Require(ControlledPdfFile::Line(file, ControlledPdfFile::SectionLineLimit) == "xref", "PDF_CONTROLLED_STRUCTURE");
        for (;;) {
            const std::string line = ControlledPdfFile::Line(file, ControlledPdfFile::SectionLineLimit);
            if (line == "trailer") {
                return;
            }
            const auto subsection = Syntax::MatchSubsection(line);
            Require(subsection.has_value(), "PDF_CONTROLLED_STRUCTURE");
            const std::int64_t first = Syntax::ParseInt32(subsection->First);
            const std::int64_t count = Syntax::ParseInt32(subsection->Count);
            // Both numbers are parsed as 32-bit values but added as 64-bit ones, so the sum cannot
            // wrap round and slip under the bound. With /Size 12, a subsection "10 2" passes and
            // "10 3" is refused.
            Require(first + count <= original.Size, "PDF_CONTROLLED_STRUCTURE");
            for (std::int64_t j = 0; j < count; ++j) {
                const std::string entryLine = ControlledPdfFile::Line(file, ControlledPdfFile::EntryLineLimit);
                const auto entry = Syntax::MatchEntry(entryLine);
                Require(entry.has_value(), "PDF_CONTROLLED_STRUCTURE");
                // Free entries have no object to read. The loop counter still moves on, so later
                // entries keep their right numbers.
                if (!entry->InUse) {
                    continue;
                }
                const std::int64_t offset = Syntax::ParseInt64(entry->Offset);
                // Objects must begin before the table. PageBody relies on this: it reads up to
                // StartXref, and the distance is then at least one byte.
                Require(offset < original.StartXref, "PDF_CONTROLLED_STRUCTURE");
                original.Entries.push_back({offset, first + j});
            }
        }
    }

    // Appends text at the end of the file, within the limit.
    class UpdateWriter {
    public:
        explicit UpdateWriter(ReadWriteFile& file)
            : file_(file)
        {
        }

        // Where the next Write will begin. Take it just before writing an object to get that
        // object's offset.
        std::int64_t End() const noexcept { return file_.Length(); }

        void Write(std::string_view text)
        {
            // Reading pages moves the shared file position between writes, so each write seeks to
            // the end again. The limit is tested first, and a refused piece is not written even in
            // part.
            const std::int64_t end = file_.Length();
            Require(end + static_cast<std::int64_t>(text.size()) <= ControlledPdfFile::Limit, "OUTPUT_LIMIT");
            file_.Seek(end);
            file_.Write(text);
        }

    private:
        ReadWriteFile& file_;
    };

    // The body of the object at the entry when it is a page, else none.
    std::optional<std::string> PageBody(ReadWriteFile& file, const Original& original, const XrefEntry& entry)
    {
        // The window ends at the table or after ObjectLimit bytes, whichever comes first. A longer
        // object shows no "endobj" and counts as no page; if it was one, the page count in Append
        // no longer matches and the file is refused.
        const std::string text = ReadText(
            file, entry.Offset, std::min(original.StartXref - entry.Offset, ControlledPdfFile::ObjectLimit));
        Require(text.starts_with(std::to_string(entry.Object) + " 0 obj"), "PDF_CONTROLLED_STRUCTURE");
        const std::size_t end = text.find("endobj");
        // A stream is no page, whatever its data holds.
        if (end == std::string::npos || text.find("stream") < end) {
            return std::nullopt;
        }
        // The header was checked above, so the first "obj" is the one in "N 0 obj" and not the one
        // in "endobj".
        const std::size_t start = text.find("obj") + 3;
        const std::string_view body = Syntax::Trim(std::string_view(text).substr(start, end - start));
        if (!Syntax::IsPage(body)) {
            return std::nullopt;
        }
        return std::string(body);
    }

    // The page object under its own number, then the two streams around its content.
    void RewritePage(UpdateWriter& writer, std::map<std::int64_t, std::int64_t>& newOffsets, std::int64_t object,
        const std::string& body, const PdfPageSize& size, std::int64_t before)
    {
        // Both entries are needed before anything is written for this page: the old box gives the
        // height to correct from, and the old reference goes between the two new streams.
        const auto mediaBox = Syntax::FindMediaBox(body);
        const auto contents = Syntax::FindContents(body);
        Require(mediaBox.has_value() && contents.has_value(), "PDF_CONTROLLED_PAGE_STRUCTURE");
        const std::int64_t after = before + 1;
        const double oldHeight = ParseHeight(mediaBox->Height);

        std::string rewritten = Syntax::ReplaceAll(
            body, mediaBox->Whole, "/MediaBox [0 0 " + Number(size.Width) + " " + Number(size.Height) + "]");
        // A page's content streams run as one sequence: the first saves the state and shifts, the
        // old one draws, the last restores. With before = 12 and content object 5 the array is 12,
        // 5, 13.
        rewritten = Syntax::ReplaceAll(rewritten, contents->Whole,
            "/Contents [" + std::to_string(before) + " 0 R " + std::string(contents->Object) + " 0 R "
                + std::to_string(after) + " 0 R]");

        // Reusing the page's number keeps references to it from the page tree valid; the newer
        // table entry takes the place of the old one.
        newOffsets[object] = writer.End();
        writer.Write(std::to_string(object) + " 0 obj\n" + rewritten + "\nendobj\n");

        // PDF measures from the bottom edge. A page written 101 points high with an exact height
        // of 100.4 is shifted by -0.6, so what touched the top at 101 touches it at 100.4.
        const std::string shift = "q\n1 0 0 1 0 " + Number(size.Height - oldHeight) + " cm\n";
        newOffsets[before] = writer.End();
        writer.Write(std::to_string(before) + " 0 obj\n<< /Length " + std::to_string(shift.size()) + " >>\nstream\n"
            + shift + "endstream\nendobj\n");

        newOffsets[after] = writer.End();
        // The length of 2 counts the "Q" and its line feed.
        writer.Write(std::to_string(after) + " 0 obj\n<< /Length 2 >>\nstream\nQ\nendstream\nendobj\n");
    }

}

void ControlledPdfFile::Append(
    Orvane::Platform::ReadWriteFile& file, std::span<const PdfPageSize> pageSizes, std::stop_token cancellation)
{
    const std::int64_t length = file.Length();
    Require(length >= 1 && length <= Limit && !pageSizes.empty(), "OUTPUT_LIMIT");
    Original original = ReadTrailer(file);
    ReadTable(file, original);
    // File order: each object is read once, moving forward.
    std::stable_sort(original.Entries.begin(), original.Entries.end(),
        [](const XrefEntry& a, const XrefEntry& b) { return a.Offset < b.Offset; });

    UpdateWriter writer(file);
    // Starts the update on a line of its own, however the original's last line ended.
    writer.Write("\n");
    std::map<std::int64_t, std::int64_t> newOffsets;
    std::int64_t pagesDone = 0;
    for (const XrefEntry& entry : original.Entries) {
        // Asked once per object, pages or not, so a document with few pages but many other objects
        // also stops soon.
        if (cancellation.stop_requested()) {
            throw CancelledError();
        }
        const std::optional<std::string> body = PageBody(file, original, entry);
        if (!body) {
            continue;
        }
        // Tested before the size is looked up, so a surplus page object cannot index past the
        // sizes. The nth page object in file order takes the nth size, which holds only while the
        // writer stores pages in page order.
        Require(pagesDone < static_cast<std::int64_t>(pageSizes.size()), "PDF_CONTROLLED_STRUCTURE");
        RewritePage(writer, newOffsets, entry.Object, *body, pageSizes[static_cast<std::size_t>(pagesDone)],
            original.Size + 2 * pagesDone);
        ++pagesDone;
    }
    Require(pagesDone == static_cast<std::int64_t>(pageSizes.size()), "PDF_CONTROLLED_STRUCTURE");

    const std::int64_t xref = writer.End();
    std::string section = "xref\n";
    for (const auto& [object, offset] : newOffsets) {
        // Each object gets a subsection of one entry, in rising order from the map. An entry must
        // be exactly 20 bytes, which the padded offset and the space before the line feed provide:
        // 1234 becomes "0000001234 00000 n " and the line feed.
        section += std::to_string(object) + " 1\n" + OffsetText(offset) + " 00000 n \n";
    }
    writer.Write(section);

    std::string dictionary = Syntax::ReplaceSize(original.Dictionary, std::to_string(original.Size + 2 * pagesDone));
    // Takes off the closing ">>" so that /Prev can be added inside the dictionary. Through /Prev a
    // reader finds the objects that were not rewritten.
    dictionary.resize(dictionary.size() - 2);
    dictionary += " /Prev " + std::to_string(original.StartXref) + " >>";
    writer.Write("trailer\n" + dictionary + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    file.Flush();
}

std::string ControlledPdfFile::Line(Orvane::Platform::ReadWriteFile& file, std::size_t limit)
{
    std::string line;
    bool ended = false;
    while (!ended && line.size() < limit) {
        unsigned char byte = 0;
        // Reads byte by byte, so the position stops right after the line feed and the next call
        // goes on from there. The end of the file also ends the line, and at the very end the
        // result is empty.
        ended = file.Read(std::span(&byte, 1)) == 0 || byte == '\n';
        if (!ended) {
            line += static_cast<char>(byte);
        }
    }
    Require(line.size() < limit, "PDF_CONTROLLED_STRUCTURE");
    while (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}
