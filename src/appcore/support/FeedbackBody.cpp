// The feedback request: a multipart form-data body of the text parts and the attached files.
#include "appcore/support/FeedbackForm.h"

#include "appcore/host/start/Program.h"
#include "core/text/GuidText.h"
#include "core/text/WhiteSpaceText.h"

#include <cstdio>

namespace Tamsel {

namespace {

// A name inside the quotes of a disposition, as browsers write it: quotes and line breaks
// percent-encoded, so a file name cannot end the header.
std::string Quoted(std::string_view value)
{
    std::string quoted;
    for (const char c : value) {
        switch (c) {
        case '"': quoted += "%22"; break;
        case '\r': quoted += "%0D"; break;
        case '\n': quoted += "%0A"; break;
        default: quoted += c;
        }
    }
    return quoted;
}

// The UTF-8 extended form of a parameter (RFC 5987): everything but the unreserved characters
// percent-encoded.
std::string Extended(std::string_view value)
{
    std::string encoded = "UTF-8''";
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
            || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
            encoded += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            encoded += hex;
        }
    }
    return encoded;
}

void TextPart(std::string& body, const std::string& boundary, std::string_view name, std::string_view value)
{
    body += "--" + boundary + "\r\n";
    body += "Content-Type: text/plain; charset=utf-8\r\n";
    body += "Content-Disposition: form-data; name=\"" + Quoted(name) + "\"\r\n\r\n";
    body += value;
    body += "\r\n";
}

void FilePart(std::string& body, const std::string& boundary, std::string_view fileName, std::string_view bytes)
{
    body += "--" + boundary + "\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + Quoted(fileName)
        + "\"; filename*=" + Extended(fileName) + "\r\n\r\n";
    body += bytes;
    body += "\r\n";
}

}

FeedbackForm::Request FeedbackForm::Body(const std::string& id, std::string_view kind, std::string_view text,
    const std::vector<Attachment>& attachments)
{
    Request request;
    request.Boundary = "----ziverquorin" + Orvane::Core::GuidText::NewCompact();
    request.ContentType = "multipart/form-data; boundary=" + request.Boundary;
    std::string& body = request.Bytes;
    TextPart(body, request.Boundary, "id", id);
    TextPart(body, request.Boundary, "kind", kind);
    TextPart(body, request.Boundary, "text", WhiteSpaceText::Trim(text));
    TextPart(body, request.Boundary, "version", Program::DisplayVersion() + " (" + std::to_string(Program::Build) + ")");
    TextPart(body, request.Boundary, "platform", "Linux");
    TextPart(body, request.Boundary, "consent", "true");
    // No per-device identity exists, so no "device" part is sent.
    std::int64_t budget = TotalSizeLimit;
    for (const Attachment& attachment : attachments) {
        const std::string bytes = ReadLimited(attachment.Path, budget);
        budget -= static_cast<std::int64_t>(bytes.size());
        FilePart(body, request.Boundary, attachment.Name, bytes);
    }
    body += "--" + request.Boundary + "--\r\n";
    return request;
}

}
