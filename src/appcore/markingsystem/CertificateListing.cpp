// Reading certmgr's listing: one block of "label : value" lines per certificate, between
// separator lines, its labels English or Russian by the tool's language. Read by hand the way
// the listing's patterns read it, so that a long listing costs one pass.
#include "appcore/markingsystem/CryptoProSigner.h"

#include "appcore/codes/store/HonestFiles.h"
#include "core/text/InvariantCase.h"
#include "core/text/Utf16.h"

#include <array>
#include <span>
#include <chrono>

namespace Tamsel {
namespace {

bool ListingSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool ListingDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the separator that starts at the line feed `at` ends (past its last line feed): a line of
// "=" signs or of a number and hyphens, then white space up to a line feed; none when it is none.
std::size_t SeparatorEnd(std::string_view text, std::size_t at)
{
    std::size_t next = at + 1;
    if (next < text.size() && text[next] == '=') {
        while (next < text.size() && text[next] == '=') {
            ++next;
        }
    } else {
        const std::size_t digits = next;
        while (next < text.size() && ListingDigit(text[next])) {
            ++next;
        }
        const std::size_t hyphens = next;
        while (next < text.size() && text[next] == '-') {
            ++next;
        }
        if (next == hyphens || hyphens == digits) {
            return std::string_view::npos;
        }
    }
    std::size_t lastLineFeed = std::string_view::npos;
    for (; next < text.size() && ListingSpace(text[next]); ++next) {
        if (text[next] == '\n') {
            lastLineFeed = next;
        }
    }
    return lastLineFeed == std::string_view::npos ? lastLineFeed : lastLineFeed + 1;
}

std::vector<std::string_view> ListingBlocks(std::string_view text)
{
    std::vector<std::string_view> blocks;
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos;) {
        if (const std::size_t end = SeparatorEnd(text, at); end != std::string_view::npos) {
            blocks.push_back(text.substr(start, at - start));
            start = end;
            at = text.find('\n', end);
        } else {
            at = text.find('\n', at + 1);
        }
    }
    blocks.push_back(text.substr(start));
    return blocks;
}

// The value after "label :" at a line start: the first text after the colon (white space, line
// feeds too, skipped), to the end of its line, trailing white space dropped; none there.
std::optional<std::string_view> LabelValueAt(std::string_view block, std::size_t at, std::string_view label)
{
    if (block.substr(at, label.size()) != label) {
        return std::nullopt;
    }
    at += label.size();
    while (at < block.size() && ListingSpace(block[at])) {
        ++at;
    }
    if (at >= block.size() || block[at] != ':') {
        return std::nullopt;
    }
    ++at;
    while (at < block.size() && ListingSpace(block[at])) {
        ++at;
    }
    std::size_t end = std::min(block.find('\n', at), block.size());
    while (end > at && ListingSpace(block[end - 1])) {
        --end;
    }
    if (end == at) {
        return std::nullopt;
    }
    return block.substr(at, end - at);
}

// The value of the first line that starts with either label; "" without one.
std::string_view ListingField(std::string_view block, std::string_view english, std::string_view russian)
{
    for (std::size_t line = 0; line < block.size();) {
        for (const std::string_view label : {english, russian}) {
            if (const auto value = LabelValueAt(block, line, label)) {
                return *value;
            }
        }
        const std::size_t feed = block.find('\n', line);
        if (feed == std::string_view::npos) {
            break;
        }
        line = feed + 1;
    }
    return {};
}

// The first "CN=" at the subject's start or after ", ": a quoted value whole, else up to a comma.
std::string SubjectOwner(std::string_view subject)
{
    for (std::size_t at = subject.find("CN="); at != std::string_view::npos; at = subject.find("CN=", at + 1)) {
        if (at != 0 && (at < 2 || subject.substr(at - 2, 2) != ", ")) {
            continue;
        }
        std::string_view value = subject.substr(at + 3);
        const std::size_t closing = value.size() > 1 && value.front() == '"' ? value.find('"', 1) : std::string_view::npos;
        value = closing != std::string_view::npos ? value.substr(0, closing + 1) : value.substr(0, value.find(','));
        if (value.starts_with('"') || value.ends_with('"')) {
            const std::size_t first = value.find_first_not_of('"');
            value = first == std::string_view::npos ? std::string_view() : value.substr(first, value.find_last_not_of('"') - first + 1);
        }
        return value.empty() ? "Без имени" : std::string(value);
    }
    return "Без имени";
}

// Moves past the name at `at` when it is there; a space in the name stands for any white space.
bool SkipName(std::string_view folded, std::size_t& at, std::string_view name)
{
    std::size_t next = at;
    for (const char c : name) {
        if (c == ' ') {
            while (next < folded.size() && ListingSpace(folded[next])) {
                ++next;
            }
        } else if (next < folded.size() && folded[next] == c) {
            ++next;
        } else {
            return false;
        }
    }
    at = next;
    return true;
}

// The digits after one of the names at `at`: "=" with optional white space around it, an
// optional quote, then at least one digit; "" otherwise.
std::string NamedDigits(std::string_view folded, std::size_t at, std::span<const std::string_view> names)
{
    for (const std::string_view name : names) {
        std::size_t next = at;
        if (!SkipName(folded, next, name) || !SkipName(folded, next, " = ")) {
            continue;
        }
        if (next < folded.size() && folded[next] == '"') {
            ++next;
        }
        const std::size_t digits = next;
        while (next < folded.size() && ListingDigit(folded[next])) {
            ++next;
        }
        if (next > digits) {
            return std::string(folded.substr(digits, next - digits));
        }
    }
    return "";
}

// The digits of the leftmost attribute named by one of the (folded) names, at the subject's start
// or after a comma and white space.
std::string AttributeDigits(std::string_view folded, std::span<const std::string_view> names)
{
    if (std::string digits = NamedDigits(folded, 0, names); !digits.empty()) {
        return digits;
    }
    for (std::size_t comma = folded.find(','); comma != std::string_view::npos; comma = folded.find(',', comma + 1)) {
        std::size_t at = comma + 1;
        while (at < folded.size() && ListingSpace(folded[at])) {
            ++at;
        }
        if (std::string digits = NamedDigits(folded, at, names); !digits.empty()) {
            return digits;
        }
    }
    return "";
}

// "ИНН ЮЛ" may have white space between its words; the OID forms may carry "OID.".
std::string SubjectInn(std::string_view subject)
{
    const std::string folded = Orvane::Core::InvariantCase::Fold(subject);
    static const std::array<std::string_view, 4> legal {"инн юл", "innle", "oid.1.2.643.100.4", "1.2.643.100.4"};
    static const std::array<std::string_view, 4> personal {"инн", "inn", "oid.1.2.643.3.131.1.1", "1.2.643.3.131.1.1"};
    std::string digits = AttributeDigits(folded, legal);
    if (digits.empty()) {
        digits = AttributeDigits(folded, personal);
    }
    return HonestFiles::ValidInn(digits) ? digits : "";
}

// "dd/MM/yyyy HH:mm:ss" exactly, " UTC" removed first, taken as UTC.
OffsetDateTime ListingNotAfter(std::string_view value)
{
    std::string text(value);
    for (std::size_t at = text.find(" UTC"); at != std::string::npos; at = text.find(" UTC", at)) {
        text.erase(at, 4);
    }
    const auto number = [&](std::size_t at, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (!ListingDigit(text[i])) {
                return false;
            }
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    const bool shaped = text.size() == 19 && text[2] == '/' && text[5] == '/' && text[10] == ' ' && text[13] == ':'
        && text[16] == ':' && number(0, 2, day) && number(3, 2, month) && number(6, 4, year) && number(11, 2, hour)
        && number(14, 2, minute) && number(17, 2, second);
    using namespace std::chrono;
    const year_month_day date {std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day))};
    if (!shaped || !date.ok() || year < 1 || hour > 23 || minute > 59 || second > 59) {
        return OffsetDateTime::Smallest();
    }
    const auto instant = sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
    return {time_point_cast<OffsetDateTime::Ticks>(instant), minutes(0)};
}

bool ListingHasKey(std::string_view value)
{
    return value.starts_with("Yes") || value.starts_with("Есть");
}

}

std::vector<CryptoProSigner::Certificate> CryptoProSigner::Parse(std::string_view listing)
{
    std::vector<Certificate> certificates;
    for (const std::string_view block : ListingBlocks(listing)) {
        const std::string_view thumbprint = ListingField(block, "SHA1 Thumbprint", "SHA1 отпечаток");
        if (Orvane::Core::Utf16::Length(thumbprint) != 40) {
            continue;
        }
        const std::string_view subject = ListingField(block, "Subject", "Субъект");
        certificates.push_back({SubjectOwner(subject), Orvane::Core::InvariantCase::Lower(thumbprint),
            ListingNotAfter(ListingField(block, "Not valid after", "Истекает")), ListingHasKey(ListingField(block, "PrivateKey Link", "Ссылка на ключ")),
            SubjectInn(subject)});
    }
    return certificates;
}

}
