// The process-wide interface language: texts from the shipped catalogue, the choice and its announcement.
#include "localization/UiLanguage.h"

#include "core/TamselError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tamsel::UiLanguage;

namespace {

// Puts the process-wide choice, handlers and refresh back as they were before each test.
class UiLanguageTest : public testing::Test {
protected:
    void SetUp() override { before_ = UiLanguage::Current(); }
    void TearDown() override
    {
        for (const auto token : tokens_) {
            UiLanguage::RemoveChanged(token);
        }
        UiLanguage::SetWindowRefresh({});
        UiLanguage::Set(before_);
    }

    void OnChanged(UiLanguage::ChangedHandler handler) { tokens_.push_back(UiLanguage::AddChanged(std::move(handler))); }

private:
    std::string before_;
    std::vector<UiLanguage::HandlerToken> tokens_;
};

}

TEST_F(UiLanguageTest, SetStoresAnnouncesAndThenRefreshesWindows)
{
    std::vector<std::string> events;
    OnChanged([&](const std::string& code) { events.push_back("changed " + code + " current " + UiLanguage::Current()); });
    UiLanguage::SetWindowRefresh([&] { events.push_back("refresh"); });
    UiLanguage::Set("de");
    UiLanguage::Set("system");
    EXPECT_EQ(events, (std::vector<std::string>{"changed de current de", "refresh", "changed system current system",
                                                "refresh"}));
}

TEST_F(UiLanguageTest, UnknownCodeChangesNothing)
{
    UiLanguage::Set("ko");
    int events = 0;
    OnChanged([&](const std::string&) { ++events; });
    UiLanguage::SetWindowRefresh([&] { ++events; });
    for (const char* code : {"EN", "", "en-US", "Русский"}) {
        SCOPED_TRACE(code);
        try {
            UiLanguage::Set(code);
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::InvalidDataError& failure) {
            EXPECT_STREQ(failure.what(), "Неизвестный язык");
        }
    }
    EXPECT_EQ(UiLanguage::Current(), "ko");
    EXPECT_EQ(events, 0);
}

TEST_F(UiLanguageTest, ChoicesAreMadeOnceAndHoldTheCurrentCode)
{
    EXPECT_EQ(&UiLanguage::Choices(), &UiLanguage::Choices());
    EXPECT_EQ(UiLanguage::Choices().size(), 10u);
    EXPECT_EQ(UiLanguage::Choices().front().code, "system");
}

TEST_F(UiLanguageTest, TextsAndCultureAreRussianWhateverIsChosen)
{
    UiLanguage::Set("en");
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(UiLanguage::DisplayCulture().toLanguageTag<std::string>(status), "ru-RU");
    EXPECT_EQ(UiLanguage::Text("Предварительный просмотр"), "Предварительный просмотр");
    EXPECT_EQ(UiLanguage::Text("Такого ключа в каталоге нет"), "Такого ключа в каталоге нет");
}
