// The interface language: texts from the shipped catalogue, the choice and its announcement.
#include "localization/UiLanguage.h"

#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tamsel::UiLanguage;

namespace {

// Each test has a language of its own, with no choice, handlers or refresh of another test.
class UiLanguageTest : public testing::Test {
    // GoogleTest makes a new fixture object for each test, so this member sets up services before
    // the body runs and drops them after it. The static calls of UiLanguage depend on it without
    // naming it.
    const Orvane::Core::ScopedServices services_;
};

}

TEST_F(UiLanguageTest, SetStoresAnnouncesAndThenRefreshesWindows)
{
    std::vector<std::string> events;
    // The handler asks for Current itself, so the recorded text shows that the new code is stored
    // before the handlers run.
    UiLanguage::AddChanged(
        [&](const std::string& code) { events.push_back("changed " + code + " current " + UiLanguage::Current()); });
    UiLanguage::SetWindowRefresh([&] { events.push_back("refresh"); });
    UiLanguage::Set("de");
    UiLanguage::Set("system");
    EXPECT_EQ(events, (std::vector<std::string>{"changed de current de", "refresh", "changed system current system",
                                                "refresh"}));
}

TEST_F(UiLanguageTest, UnknownCodeChangesNothing)
{
    // Differs from the starting "system", so a refused code that reset the language would be
    // noticed. It is set before the handler and the refresh are added, which keeps events at 0.
    UiLanguage::Set("ko");
    int events = 0;
    UiLanguage::AddChanged([&](const std::string&) { ++events; });
    UiLanguage::SetWindowRefresh([&] { ++events; });
    for (const char* code : {"EN", "", "en-US", "Русский"}) {
        SCOPED_TRACE(code);
        try {
            UiLanguage::Set(code);
            // Records the failure without leaving the test, so the remaining codes are still
            // tried.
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
    // Equal addresses mean one kept list, unlike LanguageRules::CreateChoices, which builds a new
    // one at each call.
    EXPECT_EQ(&UiLanguage::Choices(), &UiLanguage::Choices());
    EXPECT_EQ(UiLanguage::Choices().size(), 10u);
    EXPECT_EQ(UiLanguage::Choices().front().code, "system");
    // Whatever another test chose: every set of services starts at "system".
    EXPECT_EQ(UiLanguage::Current(), "system");
}

TEST_F(UiLanguageTest, TextsAndCultureAreRussianWhateverIsChosen)
{
    // The choice of "en" reaches neither the culture nor the texts checked below.
    UiLanguage::Set("en");
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_EQ(UiLanguage::DisplayCulture().toLanguageTag<std::string>(status), "ru-RU");
    EXPECT_EQ(UiLanguage::Text("Предварительный просмотр"), "Предварительный просмотр");
    EXPECT_EQ(UiLanguage::Text("Такого ключа в каталоге нет"), "Такого ключа в каталоге нет");
}
