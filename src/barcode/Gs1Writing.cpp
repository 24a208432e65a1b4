// Writing parsed GS1 elements as library input, a readable line and the raw message.
#include "barcode/Gs1ElementStrings.h"

namespace Orvane::Barcode {

std::string Gs1ElementStrings::ZintInput(std::string_view value)
{
    std::string input;
    for (const Gs1Element& element : Parse(value)) {
        input += "[" + element.Ai() + "]" + element.Data();
    }
    return input;
}

std::string Gs1ElementStrings::Readable(std::string_view value)
{
    std::string line;
    for (const Gs1Element& element : Parse(value)) {
        if (!line.empty()) {
            line += " · ";
        }
        line += "(" + element.Ai() + ") " + element.Data();
    }
    return line;
}

std::string Gs1ElementStrings::Message(std::span<const Gs1Element> elements)
{
    std::string message;
    std::size_t length = 0;
    for (const Gs1Element& element : elements) {
        length += element.Ai().size() + element.Data().size() + 1;
    }
    message.reserve(length);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Gs1Element& element = elements[i];
        const bool predefined = Known(element.Ai()).Predefined;
        message += element.Ai();
        message += element.Data();
        if (i + 1 < elements.size() && !predefined) {
            message += GroupSeparator;
        }
    }
    return message;
}

std::string Gs1ElementStrings::Printable(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        if (c == GroupSeparator) {
            printable += "<GS>";
        } else {
            printable += c;
        }
    }
    return printable;
}

}
