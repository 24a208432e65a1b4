// Small text rules the QR templates share: ASCII letters without case, white space, vCard
// groups, raw values.
#pragma once

#include "appcore/qr/QrTemplates.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::QrText {

// Invariant casing of ASCII letters; every other byte is kept.
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

bool HasAsciiDigit(std::string_view text);
// Unicode white space anywhere in the text, and the text without it.
bool HasWhiteSpace(std::string_view text);
std::string WithoutWhiteSpace(std::string_view text);

std::string Joined(const std::vector<std::string>& parts, std::string_view separator);

// The group prefix of a vCard property name, up to and including its last "."; empty without one.
std::string_view CardGroup(std::string_view name);

// The name a card shows: the first name and last name, else the company; trimmed.
std::string CardDisplayName(const QrTemplates::Values& values);

// The value exactly as stored, or nullptr when the key is absent.
const std::string* Raw(const QrTemplates::Values& values, const std::string& key);
// The value exactly as stored, or the fallback when the key is absent.
std::string RawOr(const QrTemplates::Values& values, const std::string& key, std::string_view fallback = {});

}
