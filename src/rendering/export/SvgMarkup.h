// The tags of the program's SVG text: one line, nothing between tags, every attribute value escaped.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Orvane::Rendering {

class SvgMarkup {
public:
    // Name and value of one attribute, written in the order given.
    using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    // "<name attributes>".
    void Start(std::string_view name, Attributes attributes = {});
    // "<name attributes/>".
    void Empty(std::string_view name, Attributes attributes = {});
    // "</name>".
    void End(std::string_view name);

    std::string Take() noexcept { return std::move(text_); }

    // "&", "<", ">", the double quote and the apostrophe as the entities of XML; other bytes as they
    // are, so UTF-8 stays intact.
    static std::string Escape(std::string_view text);

private:
    void Open(std::string_view name, Attributes attributes);

    std::string text_;
};

}
