// The tags of the program's SVG text: one line, nothing between tags, every attribute value escaped.
#include "rendering/export/SvgMarkup.h"

namespace Orvane::Rendering {

// Builds markup by appending to a single string. Start and Empty both go through Open, which
// writes the name and the escaped attributes and leaves the tag for them to finish. Nesting is not
// checked, so callers pair each Start with an End themselves.
void SvgMarkup::Start(std::string_view name, Attributes attributes)
{
    Open(name, attributes);
    text_ += '>';
}

void SvgMarkup::Empty(std::string_view name, Attributes attributes)
{
    Open(name, attributes);
    text_ += "/>";
}

void SvgMarkup::End(std::string_view name)
{
    text_ += "</";
    text_ += name;
    text_ += '>';
}

void SvgMarkup::Open(std::string_view name, Attributes attributes)
{
    text_ += '<';
    text_ += name;
    for (const auto& [attribute, value] : attributes) {
        text_ += ' ';
        text_ += attribute;
        text_ += "=\"";
        text_ += Escape(value);
        text_ += '"';
    }
}

std::string SvgMarkup::Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // A single pass over the input, so the "&" of an entity just written is not escaped again: "A
    // & B" becomes "A &amp; B".
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

}
