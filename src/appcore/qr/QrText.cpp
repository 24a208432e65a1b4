// Small text rules the QR templates share: ASCII letters without case, white space, vCard
// groups, raw values.
#include "appcore/qr/QrText.h"

#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <algorithm>

namespace Tamsel::QrText {

namespace {

// Folds ASCII case, tests and strips white space, joins pieces and looks up stored values for the
// QR template code. Case is folded byte by byte, so the bytes of multi-byte UTF-8 characters pass
// through unchanged, while the white-space functions convert to UTF-16 first because they test
// code units. Nothing here keeps state. Functions that return a view or a pointer refer into the
// caller's argument, which must outlive the result.
char AsciiUpperChar(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char AsciiLowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}

std::string AsciiUpper(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), AsciiUpperChar);
    return result;
}

std::string AsciiLower(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), AsciiLowerChar);
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLowerChar(x) == AsciiLowerChar(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool HasAsciiDigit(std::string_view text)
{
    return std::ranges::any_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Every Unicode white-space character lies in the Basic Multilingual Plane, so UTF-16 units do.
bool HasWhiteSpace(std::string_view text)
{
    return std::ranges::any_of(Orvane::Core::Utf16::ToUtf16(text), WhiteSpaceText::IsWhiteSpace);
}

std::string WithoutWhiteSpace(std::string_view text)
{
    std::u16string units = Orvane::Core::Utf16::ToUtf16(text);
    std::erase_if(units, WhiteSpaceText::IsWhiteSpace);
    return Orvane::Core::Utf16::ToUtf8(units);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string joined;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // The separator goes only between parts: "a" and "b" with ", " give "a, b", and an empty
        // list gives an empty text.
        if (index > 0) {
            joined += separator;
        }
        joined += parts[index];
    }
    return joined;
}

std::string_view CardGroup(std::string_view name)
{
    // The dot stays in the result, so "item1.TEL" gives "item1." and a property name can be
    // appended directly.
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(0, dot + 1);
}

std::string CardDisplayName(const QrTemplates::Values& values)
{
    // Trimming removes the joining space when one name is empty; with both empty nothing is left
    // and the company is used.
    const std::string name(
        WhiteSpaceText::Trim(QrTemplates::F(values, "first") + " " + QrTemplates::F(values, "last")));
    return name.empty() ? QrTemplates::F(values, "org") : name;
}

const std::string* Raw(const QrTemplates::Values& values, const std::string& key)
{
    // A key stored with an empty value still gives a non-null pointer, which is how callers tell
    // it from an absent key.
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

std::string RawOr(const QrTemplates::Values& values, const std::string& key, std::string_view fallback)
{
    const std::string* value = Raw(values, key);
    return value ? *value : std::string(fallback);
}

}
