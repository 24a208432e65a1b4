// The chosen interface language, the interface texts and the notice of a change of language.
#include "localization/UiLanguage.h"

#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"
#include "localization/CatalogueCache.h"
#include "localization/CatalogueRules.h"
#include "localization/TranslationFile.h"
#include "platform/system/KnownFolders.h"

#include <memory>
#include <mutex>

namespace Tamsel {
namespace {

using namespace Orvane::Localization;

// Every text is taken from this section, whatever language is chosen.
constexpr std::string_view TextLanguage = "ru";

// The language of one set of program services: the chosen code, the windows' refresh, the
// catalogue once read and the Changed handlers.
struct LanguageState {
    std::mutex mutex;
    std::string current = "system";
    std::function<void()> refreshAll;
    CatalogueCache translations{[] { return TranslationFile::Read(Orvane::Platform::KnownFolders::Program()); }};
    ChangedHandlers handlers;
};

std::shared_ptr<LanguageState> Shared()
{
    return Orvane::Core::ServiceSlot<LanguageState>::Installed();
}

}

std::string UiLanguage::Text(const std::string& key)
{
    return CatalogueRules::Text(Shared()->translations.Get(), TextLanguage, key);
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
    const std::shared_ptr<LanguageState> state = Shared();
    std::function<void()> refreshAll;
    {
        const std::lock_guard lock(state->mutex);
        state->current = code;
        refreshAll = state->refreshAll;
    }
    state->handlers.Raise(code);
    if (refreshAll) {
        refreshAll();
    }
}

UiLanguage::HandlerToken UiLanguage::AddChanged(ChangedHandler handler)
{
    return Shared()->handlers.Add(std::move(handler));
}

void UiLanguage::RemoveChanged(HandlerToken token)
{
    Shared()->handlers.Remove(token);
}

const std::vector<LanguageChoice>& UiLanguage::Choices()
{
    static const std::vector<LanguageChoice> choices = LanguageRules::CreateChoices();
    return choices;
}

std::string UiLanguage::Current()
{
    const std::shared_ptr<LanguageState> state = Shared();
    const std::lock_guard lock(state->mutex);
    return state->current;
}

void UiLanguage::SetWindowRefresh(std::function<void()> refreshAll)
{
    const std::shared_ptr<LanguageState> state = Shared();
    const std::lock_guard lock(state->mutex);
    state->refreshAll = std::move(refreshAll);
}

}
