// Catalogued user texts and the user text of every kind of failure.
#include "localization/R.h"
#include "localization/TextCatalogue.h"
#include "localization/TextCatalogueFile.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using Orvane::Localization::TextCatalogue;
using Orvane::Localization::TextCatalogueFile;
using Orvane::Localization::TextSection;

// Shared by the tests below. An error code is looked up with "error." in front of it, so
// INPUT_LIMIT has a text here, while a code with no such entry falls back to "error.general".
const TextSection Texts{
    {"error.general", "Что-то пошло не так"},
    {"error.file", "Ошибка файла"},
    {"error.json", "Ошибка формата"},
    {"error.INPUT_LIMIT", "Слишком много данных"},
    {"kind.qr", "QR-код"},
};

// Derived kinds stand for failures whose message is not meant for the user.
class DerivedInvalidData : public Tamsel::InvalidDataError {
public:
    using InvalidDataError::InvalidDataError;
};

// Differs from TamselError in its type alone. The table below expects the general text for it even
// though its code, INPUT_LIMIT, has a text of its own, so only the exact type counts as a coded
// error.
class DerivedCoded : public Tamsel::TamselError {
public:
    using TamselError::TamselError;
};

// The failure thrown with std::throw_with_nested while another one is handled, which it keeps.
template <typename Kind> std::exception_ptr WithCause(const char* message)
{
    // The inner throw makes "cause" the exception being handled, which throw_with_nested then
    // stores in the new one. What it throws is a type derived from both Kind and
    // std::nested_exception, so a check for exactly Kind would not match it.
    try {
        try {
            throw std::runtime_error("cause");
        } catch (...) {
            std::throw_with_nested(Kind(message));
        }
    } catch (...) {
        // The returned pointer keeps the exception alive after this handler ends, so it can wait
        // in a table until it is examined.
        return std::current_exception();
    }
}

TEST(TextCatalogueTest, GetGivesTheTextTheKeyOnlyForAnEmptyCatalogueAndFailsOtherwise)
{
    const TextCatalogue catalogue(Texts);
    EXPECT_EQ(catalogue.Get("kind.qr"), "QR-код");
    // Only a catalogue with no texts at all answers with the key; one that has texts treats an
    // unknown key as an error, as the next call shows.
    EXPECT_EQ(TextCatalogue({}).Get("kind.qr"), "kind.qr");
    try {
        catalogue.Get("kind.QR");
        FAIL() << "a key differing in case is a missing key";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RESOURCE_KEY");
        EXPECT_EQ(error.Field(), "kind.QR");
    }
}

TEST(TextCatalogueTest, ErrorTextForEachKindOfFailure)
{
    const TextCatalogue catalogue(Texts);
    // Both numbers lead to the same file text, since the kind of the exception decides and not the
    // system error inside it.
    const std::error_code shared(EBUSY, std::generic_category());
    const std::error_code refused(EACCES, std::generic_category());
    // Holding the failure as an exception_ptr lets one table carry unrelated types, including an
    // int and no exception at all.
    struct Row {
        const char* name;
        std::exception_ptr failure;
        std::string text;
    };
    // A field is shown only if it has a basic Cyrillic letter: "widthMM" is dropped, while
    // "Уменьшите размер" follows the text after " · ". "Ё" lies outside the range from "А" to "я",
    // so alone it does not count. The field is kept or dropped by the same rule when the code has
    // no text and the general one is used.
    const Row rows[] = {
        {"invalid data keeps its message",
            std::make_exception_ptr(Tamsel::InvalidDataError("Слишком длинный запрос на открытие файла")),
            "Слишком длинный запрос на открытие файла"},
        {"invalid data with its cause kept keeps its message", WithCause<Tamsel::InvalidDataError>("Файл изменён"),
            "Файл изменён"},
        {"derived invalid data with its cause kept is a general failure", WithCause<DerivedInvalidData>("внутреннее"),
            "Что-то пошло не так"},
        {"derived invalid data is a general failure", std::make_exception_ptr(DerivedInvalidData("внутреннее")),
            "Что-то пошло не так"},
        {"coded error with a JSON key as field", std::make_exception_ptr(Tamsel::TamselError("INPUT_LIMIT", "widthMM")),
            "Слишком много данных"},
        {"coded error with a Russian field",
            std::make_exception_ptr(Tamsel::TamselError("INPUT_LIMIT", "Уменьшите размер")),
            "Слишком много данных · Уменьшите размер"},
        {"Ё alone is not a basic Cyrillic letter", std::make_exception_ptr(Tamsel::TamselError("INPUT_LIMIT", "Ё")),
            "Слишком много данных"},
        {"code without a text", std::make_exception_ptr(Tamsel::TamselError("NO_SUCH_CODE", "12")),
            "Что-то пошло не так"},
        {"code without a text, Russian field", std::make_exception_ptr(Tamsel::TamselError("NO_SUCH_CODE", "поле я")),
            "Что-то пошло не так · поле я"},
        {"derived coded error is a general failure", std::make_exception_ptr(DerivedCoded("INPUT_LIMIT", "Поле")),
            "Что-то пошло не так"},
        {"JSON failure", std::make_exception_ptr(Tamsel::JsonParseError("bad", 3)), "Ошибка формата"},
        {"sharing violation", std::make_exception_ptr(Orvane::Platform::IoError(shared, "busy", "/a")), "Ошибка файла"},
        {"access refusal", std::make_exception_ptr(Orvane::Platform::IoError(refused, "denied", "/a")), "Ошибка файла"},
        {"standard file failure", std::make_exception_ptr(std::filesystem::filesystem_error("gone", refused)),
            "Ошибка файла"},
        {"anything else", std::make_exception_ptr(std::logic_error("oops")), "Что-то пошло не так"},
        {"not a standard exception", std::make_exception_ptr(42), "Что-то пошло не так"},
        {"no failure", nullptr, "Что-то пошло не так"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row must give a text: the thrown 42 and the null pointer get the general one
        // instead of making Error throw.
        EXPECT_EQ(catalogue.Error(row.failure), row.text);
    }
}

TEST(TextCatalogueTest, ErrorWithAnEmptyCatalogueGivesTheKeys)
{
    const TextCatalogue empty({});
    const std::error_code missing(ENOENT, std::generic_category());
    EXPECT_EQ(empty.Error(Orvane::Platform::IoError(missing, "gone")), "error.file");
    // A plain lookup in an empty catalogue would give "error.INPUT_LIMIT", but a code without an
    // entry goes to the fallback key instead, and the Russian field is still appended.
    EXPECT_EQ(empty.Error(Tamsel::TamselError("INPUT_LIMIT", "поле")), "error.general · поле");
}

TEST(TextCatalogueTest, ErrorOfACodedFailureNeedsTheGeneralText)
{
    // Without "error.general" the lookup of the fallback fails, never with the failure described.
    const TextCatalogue catalogue(TextSection{{"error.INPUT_LIMIT", "Слишком много данных"}});
    try {
        // INPUT_LIMIT has its text here and the call still fails, because the general text is
        // looked up even when the code's own text would be used.
        catalogue.Error(Tamsel::TamselError("INPUT_LIMIT", "x"));
        FAIL();
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "RESOURCE_KEY");
        EXPECT_EQ(error.Field(), "error.general");
    }
}

TEST(TextCatalogueFileTest, UnusableTextGivesAnEmptyCatalogue)
{
    EXPECT_EQ(TextCatalogueFile::Parse(R"({"a": "А", "b": "Б"})"), (TextSection{{"a", "А"}, {"b", "Б"}}));
    // One wrong value, a repeated key or a text cut short empties the whole result: no entry read
    // before the fault is kept, and nothing is thrown.
    for (const char* bytes : {"null", " null\r\n", "", "[]", "{\"a\": 1}", "{\"a\": \"x\", \"a\": \"y\"}", "{\"a\":",
             "\"text\"", "{\"a\": {\"b\": \"c\"}}"}) {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(TextCatalogueFile::Parse(bytes).empty());
    }
    // A file that cannot be read ends the same way as one with unusable text.
    EXPECT_TRUE(TextCatalogueFile::Read("/nonexistent folder of the test").empty());
}

TEST(RTest, ReadsTheShippedCatalogue)
{
    // The shipped texts hold what every failure needs and the titles of the barcode kinds.
    for (const char* key : {"error.general", "error.file", "error.json", "kind.ean13", "kind.opc"}) {
        SCOPED_TRACE(key);
        // An empty catalogue would answer with the key itself, so a text that differs from its key
        // shows that the file was found and holds the entry.
        EXPECT_NE(Tamsel::R::Get(key), key);
    }
    // This throws only if the catalogue has texts, which again rules out a file that failed to
    // load.
    EXPECT_THROW(Tamsel::R::Get("kind.none"), Tamsel::TamselError);
    EXPECT_EQ(Tamsel::R::Error(Tamsel::InvalidDataError("Неизвестный язык")), "Неизвестный язык");
    EXPECT_EQ(Tamsel::R::Error(nullptr), Tamsel::R::Get("error.general"));
}

}
