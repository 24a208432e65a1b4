// The byte length of a node's compact text, computed without writing the text.
#include "core/json/CompactTextSize.h"

#include "core/json/Json.h"
#include "core/text/Utf8Sequence.h"

#include <array>
#include <memory>
#include <string>

namespace Orvane::Core {

namespace {

class ByteCounter : public nlohmann::detail::output_adapter_protocol<char> {
public:
    void write_character(char) override { ++count; }
    void write_characters(const char*, std::size_t length) override { count += length; }
    std::size_t count = 0;
};

// Written bytes per ASCII byte: two for the short escapes, six for \u00XX, one otherwise.
constexpr std::array<unsigned char, 128> MakeCompactWidths()
{
    std::array<unsigned char, 128> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = c < 0x20 ? 6 : 1;
    }
    for (const char c : {'\b', '\t', '\n', '\f', '\r', '"', '\\'}) {
        widths[static_cast<unsigned char>(c)] = 2;
    }
    return widths;
}

constexpr auto CompactWidths = MakeCompactWidths();

class SizeWalker {
public:
    std::size_t Size(const Json& node)
    {
        switch (node.type()) {
        case Json::value_t::object: {
            std::size_t size = node.empty() ? 2 : 1 + node.size(); // braces, commas
            for (auto item = node.begin(); item != node.end(); ++item) {
                size += Text(item.key()) + 1 + Size(*item); // the colon
            }
            return size;
        }
        case Json::value_t::array: {
            std::size_t size = node.empty() ? 2 : 1 + node.size();
            for (const auto& item : node) {
                size += Size(item);
            }
            return size;
        }
        case Json::value_t::string:
            return Text(node.get_ref<const std::string&>());
        case Json::value_t::null:
            return 4;
        case Json::value_t::boolean:
            return node.get<bool>() ? 4 : 5;
        default:
            // Numbers and binary values: as the writer itself formats them.
            return Written(node);
        }
    }

private:
    // A quoted text. Well-formed UTF-8 is written unchanged; a text with malformed bytes is
    // measured by the writer, which decides how they are replaced.
    std::size_t Text(const std::string& text)
    {
        std::size_t size = 2;
        for (std::size_t pos = 0; pos < text.size();) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte < CompactWidths.size()) {
                size += CompactWidths[byte];
                ++pos;
                continue;
            }
            const std::size_t length = Utf8Sequence::WellFormedLength(text, pos);
            if (length == 0) {
                return Written(Json(text));
            }
            size += length;
            pos += length;
        }
        return size;
    }

    std::size_t Written(const Json& node)
    {
        counter_->count = 0;
        writer_.dump(node, false, false, 0);
        return counter_->count;
    }

    std::shared_ptr<ByteCounter> counter_ = std::make_shared<ByteCounter>();
    nlohmann::detail::serializer<Json> writer_{counter_, ' ', Json::error_handler_t::replace};
};

}

std::size_t CompactTextSize(const Json& node)
{
    return SizeWalker().Size(node);
}

}
