// The strict reader of every JSON text the program reads back: size and depth limits,
// no repeated property names, an object at the root.
#include "core/json/StrictJson.h"

#include "core/services/TamselError.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace Orvane::Core {

namespace {

// Builds the node tree in one pass while it checks depth and repeated names, so that the
// strict read costs little more than a plain parse.
class StrictBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    StrictBuilder(const std::function<std::exception_ptr(const std::string&)>& repeatedName, std::size_t depthLimit)
        : repeatedName_(repeatedName)
        , depthLimit_(depthLimit)
    {
    }

    Json& Root() { return root_; }

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(number_integer_t value) { return Add(value); }
    bool number_unsigned(number_unsigned_t value) { return Add(value); }
    bool number_float(number_float_t value, const string_t&) { return Add(value); }
    bool string(string_t& value) { return Add(std::move(value)); }
    bool binary(binary_t& value) { return Add(std::move(value)); }

    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_array() { return Close(); }

    bool key(string_t& name)
    {
        auto& frame = frames_.back();
        if (!repeatedName_) {
            frame.container->erase(name);
        } else if (IsRepeated(frame, name)) {
            std::rethrow_exception(repeatedName_(name));
        }
        pendingKey_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& failure)
    {
        throw Tamsel::JsonParseError(failure.what(), position);
    }

private:
    // Small objects are searched directly; larger ones keep a set so that wide objects stay linear.
    static constexpr std::size_t IndexedFrom = 16;

    struct Frame {
        Json* container;
        std::unique_ptr<std::unordered_set<std::string>> names;
    };

    bool IsRepeated(Frame& frame, const std::string& name)
    {
        auto& object = *frame.container;
        if (!frame.names) {
            if (object.size() < IndexedFrom) {
                return object.contains(name);
            }
            frame.names = std::make_unique<std::unordered_set<std::string>>();
            for (const auto& item : object.items()) {
                frame.names->insert(item.key());
            }
        }
        return !frame.names->insert(name).second;
    }

    template <typename Value>
    bool Add(Value&& value)
    {
        Place(Json(std::forward<Value>(value)));
        return true;
    }

    Json* Place(Json&& value)
    {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        auto& container = *frames_.back().container;
        if (container.is_object()) {
            // The key is new (a repeat was refused or erased in key()): appended without the
            // ordered map's own linear search, so that wide objects stay linear.
            auto& members = static_cast<Json::object_t::Container&>(container.get_ref<Json::object_t&>());
            return &members.emplace_back(std::move(pendingKey_), std::move(value)).second;
        }
        container.push_back(std::move(value));
        return &container.back();
    }

    bool Open(Json::value_t kind)
    {
        if (frames_.size() >= depthLimit_) {
            throw Tamsel::JsonParseError("The maximum configured depth of " + std::to_string(depthLimit_)
                    + " has been exceeded.",
                0);
        }
        frames_.push_back({Place(Json(kind)), nullptr});
        return true;
    }

    bool Close()
    {
        frames_.pop_back();
        return true;
    }

    const std::function<std::exception_ptr(const std::string&)>& repeatedName_;
    std::size_t depthLimit_;
    Json root_;
    std::vector<Frame> frames_;
    std::string pendingKey_;
};

Json ParseTree(std::string_view text, const std::function<std::exception_ptr(const std::string&)>& repeatedName,
    std::size_t depthLimit = StrictJson::DepthLimit)
{
    // nlohmann's lexer takes a NUL byte for the end of the input, so "[]", NUL, "x" would read as
    // "[]". JSON text holds no raw NUL anywhere (a string escapes it), so one is refused wherever it is.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw Tamsel::JsonParseError("A NUL byte at byte " + std::to_string(nul) + " is no JSON.", nul);
    }
    StrictBuilder builder(repeatedName, depthLimit);
    // Strict: one root value and nothing after it; comments are not allowed.
    Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true, false);
    return std::move(builder.Root());
}

}

Json StrictJson::ParseObject(std::string_view bytes, std::size_t byteLimit, const Failures& failures)
{
    if (bytes.size() > byteLimit) {
        std::rethrow_exception(failures.tooLarge());
    }
    auto root = ParseTree(bytes, failures.repeatedName);
    if (!root.is_object()) {
        std::rethrow_exception(failures.notAnObject());
    }
    return root;
}

Json StrictJson::ParseValue(std::string_view bytes, std::size_t byteLimit, const Failures& failures)
{
    return ParseValue(bytes, byteLimit, DepthLimit, failures);
}

Json StrictJson::ParseValue(
    std::string_view bytes, std::size_t byteLimit, std::size_t depthLimit, const Failures& failures)
{
    if (bytes.size() > byteLimit) {
        std::rethrow_exception(failures.tooLarge());
    }
    return ParseTree(bytes, failures.repeatedName, depthLimit);
}

Json StrictJson::ParseDocument(std::string_view bytes)
{
    static const Failures documentFailures{
        [] { return std::make_exception_ptr(Tamsel::TamselError("INPUT_LIMIT", "")); },
        [](const std::string& name) { return std::make_exception_ptr(Tamsel::TamselError("DUPLICATE_KEY", name)); },
        [] { return std::make_exception_ptr(Tamsel::TamselError("ROOT_OBJECT", "")); },
    };
    return ParseObject(bytes, ByteLimit, documentFailures);
}

Json StrictJson::ParseComposition(std::string_view bytes)
{
    static const Failures compositionFailures{
        [] { return std::make_exception_ptr(Tamsel::InvalidDataError("Слишком много данных")); },
        [](const std::string&) { return std::make_exception_ptr(Tamsel::InvalidDataError("Повторное поле компоновки")); },
        [] { return std::make_exception_ptr(Tamsel::InvalidDataError("Неверная компоновка")); },
    };
    return ParseObject(bytes, ByteLimit, compositionFailures);
}

void StrictJson::RejectDuplicateKeys(
    std::string_view text, const std::function<std::exception_ptr(const std::string& name)>& repeatedName)
{
    ParseTree(text, repeatedName);
}

}
