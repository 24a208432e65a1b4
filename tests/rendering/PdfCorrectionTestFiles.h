// PDF files for the page-box correction tests: written by hand object by object, or by the document writer.
#pragma once

#include "PdfTestSupport.h"

#include "rendering/pdf/PdfDocumentWriter.h"
#include "rendering/pdf/PdfPageWriter.h"
#include "rendering/pdf/ControlledPdfFile.h"
#include "rendering/pdf/PdfCappedStream.h"
#include "platform/files/ReadWriteFile.h"

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace PdfCorrectionTestFiles {

// Objects 1 to n with the given bodies, a classic table and a trailer whose /Size is n + 1.
// `padding` bytes of a comment go between the objects and the table.
inline std::string HandWritten(const std::vector<std::string>& bodies, std::size_t padding = 0)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    if (padding > 0) {
        pdf += "%" + std::string(padding - 2, '-') + "\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(bodies.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

inline std::string PageBody(int contents, const std::string& mediaBox = "[0 0 100 50]")
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents " + std::to_string(contents) + " 0 R >>";
}

inline std::string Stream(const std::string& data)
{
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// What the document writer writes for the scenes, before any correction.
inline std::string FromWriter(const std::vector<const Tamsel::Scene*>& scenes)
{
    TempFolder folder;
    Orvane::Platform::ReadWriteFile file = Orvane::Platform::ReadWriteFile::CreateNew(folder.Path("written.pdf"));
    Tamsel::PdfCappedStream stream(file);
    Orvane::Rendering::PdfDocumentWriter document(stream);
    for (const Tamsel::Scene* scene : scenes) {
        document.Add(Orvane::Rendering::PdfPageWriter::Write(*scene));
    }
    document.Close();
    stream.ThrowIfFailed();
    file.Close();
    return TempFolder::Read(folder.Path("written.pdf"));
}

// The file after the correction for these sizes; the correction's failure passes on.
inline std::string Corrected(const std::string& pdf, const std::vector<Tamsel::PdfPageSize>& sizes,
    std::stop_token cancellation = {})
{
    TempFolder folder;
    Orvane::Platform::ReadWriteFile file = Orvane::Platform::ReadWriteFile::CreateNew(folder.Path("in.pdf"));
    file.Write(pdf);
    Tamsel::ControlledPdfFile::Append(file, sizes, cancellation);
    file.Close();
    return TempFolder::Read(folder.Path("in.pdf"));
}

// The first group of the pattern in the text.
inline std::string Find(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) {
        throw std::runtime_error("not found: " + pattern);
    }
    return match[1].str();
}

}
