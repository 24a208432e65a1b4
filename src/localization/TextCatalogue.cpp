// The program's catalogued user texts and the user text of any failure, over one flat catalogue.
#include "localization/TextCatalogue.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "platform/IoError.h"

#include <exception>
#include <filesystem>
#include <typeinfo>

namespace Orvane::Localization {

namespace {

    // The kind std::throw_with_nested throws for InvalidDataError: the same finished text, with
    // the failure it came from kept as its cause.
    const std::type_info& NestedInvalidDataType()
    {
        static const std::type_info& type = []() -> const std::type_info& {
            try {
                std::throw_with_nested(Tamsel::InvalidDataError(""));
            } catch (const Tamsel::InvalidDataError& thrown) {
                return typeid(thrown);
            }
        }();
        return type;
    }

}

TextCatalogue::TextCatalogue(TextSection texts)
    : texts_(std::move(texts))
{
}

std::string TextCatalogue::Get(std::string_view key) const
{
    const auto found = texts_.find(key);
    if (found != texts_.end()) {
        return found->second;
    }
    if (texts_.empty()) {
        return std::string(key);
    }
    throw Tamsel::TamselError("RESOURCE_KEY", std::string(key));
}

std::string TextCatalogue::Error(const std::exception_ptr& failure) const
{
    if (!failure) {
        return Get("error.general");
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& described) {
        return Error(described);
    } catch (...) {
        return Get("error.general");
    }
}

std::string TextCatalogue::Error(const std::exception& failure) const
{
    // Exactly these kinds: a kind derived from them may carry a message not meant for the user.
    if (typeid(failure) == typeid(Tamsel::InvalidDataError) || typeid(failure) == NestedInvalidDataType()) {
        return failure.what();
    }
    if (typeid(failure) == typeid(Tamsel::TamselError)) {
        const auto& coded = static_cast<const Tamsel::TamselError&>(failure);
        const std::string fallback = Get("error.general");
        const std::string_view detail = HasCyrillicLetter(coded.Field()) ? std::string_view(coded.Field()) : "";
        return CatalogueRules::Error(texts_, coded.Code(), fallback, detail);
    }
    if (dynamic_cast<const Tamsel::JsonParseError*>(&failure) != nullptr) {
        return Get("error.json");
    }
    if (dynamic_cast<const Platform::IoError*>(&failure) != nullptr
        || dynamic_cast<const std::filesystem::filesystem_error*>(&failure) != nullptr) {
        return Get("error.file");
    }
    return Get("error.general");
}

bool TextCatalogue::HasCyrillicLetter(std::string_view text)
{
    for (const char32_t point : Core::Utf16::CodePoints(text)) {
        if (point >= U'\u0410' && point <= U'\u044F') {
            return true;
        }
    }
    return false;
}

}
