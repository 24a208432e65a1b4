// The chosen interface language, the interface texts and the notice of a change of language.
#include "localization/UiLanguage.h"

#include "core/TamselError.h"
#include "localization/CatalogueCache.h"
#include "localization/CatalogueRules.h"
#include "localization/TranslationFile.h"
#include "platform/KnownFolders.h"

#include <mutex>

namespace Tamsel {
namespace {

using namespace Orvane::Localization;

// Every text is taken from this section, whatever language is chosen.
constexpr std::string_view TextLanguage = "ru";

struct State {
    std::mutex mutex;
    std::string current = "system";
    std::function<void()> refreshAll;
};

State& Shared()
{
    static State state;
    return state;
}

CatalogueCache& Translations()
{
    static CatalogueCache cache([] { return TranslationFile::Read(Orvane::Platform::KnownFolders::Program()); });
    return cache;
}

ChangedHandlers& Handlers()
{
    static ChangedHandlers handlers;
    return handlers;
}

}

std::string UiLanguage::Text(const std::string& key)
{
    return CatalogueRules::Text(Translations().Get(), TextLanguage, key);
}

icu::Locale UiLanguage::DisplayCulture()
{
    return LanguageRules::DisplayCulture(TextLanguage);
}

void UiLanguage::Set(const std::string& code)
{
    if (!LanguageRules::IsSupported(code, Choices())) {
        throw InvalidDataError("Неизвестный язык");
    }
    std::function<void()> refreshAll;
    {
        const std::lock_guard lock(Shared().mutex);
        Shared().current = code;
        refreshAll = Shared().refreshAll;
    }
    Handlers().Raise(code);
    if (refreshAll) {
        refreshAll();
    }
}

UiLanguage::HandlerToken UiLanguage::AddChanged(ChangedHandler handler)
{
    return Handlers().Add(std::move(handler));
}

void UiLanguage::RemoveChanged(HandlerToken token)
{
    Handlers().Remove(token);
}

const std::vector<LanguageChoice>& UiLanguage::Choices()
{
    static const std::vector<LanguageChoice> choices = LanguageRules::CreateChoices();
    return choices;
}

std::string UiLanguage::Current()
{
    const std::lock_guard lock(Shared().mutex);
    return Shared().current;
}

void UiLanguage::SetWindowRefresh(std::function<void()> refreshAll)
{
    const std::lock_guard lock(Shared().mutex);
    Shared().refreshAll = std::move(refreshAll);
}

}
