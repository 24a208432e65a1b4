// The chosen interface language, the interface texts and the notice of a change of language.
// In this build every text comes from the Russian section and numbers are formatted in Russian
// whatever language is chosen; the choice itself is kept, saved by the settings and announced.
#pragma once

#include "localization/ChangedHandlers.h"
#include "localization/LanguageRules.h"

#include <unicode/locid.h>

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

class UiLanguage {
public:
    using ChangedHandler = Orvane::Localization::ChangedHandlers::Handler;
    using HandlerToken = Orvane::Localization::ChangedHandlers::Token;

    // The interface text of the key in the Russian section of the translation catalogue, the key itself
    // when there is none. The catalogue is read on first use; a failed read (Orvane::Platform::IoError,
    // Tamsel::JsonParseError) passes to the caller and is tried again on the next call.
    static std::string Text(const std::string& key);

    // The culture of "ru".
    static icu::Locale DisplayCulture();

    // Makes the code the current one, raises Changed with it and has the open windows refresh their texts.
    // A code that is not among the choices fails with InvalidDataError "Неизвестный язык" and changes nothing.
    static void Set(const std::string& code);

    // Safe from any thread.
    static HandlerToken AddChanged(ChangedHandler handler);
    static void RemoveChanged(HandlerToken token);

    // The choice list, made once; the settings check a saved code against it.
    static const std::vector<Orvane::Localization::LanguageChoice>& Choices();
    // Initially "system".
    static std::string Current();

    // The user-interface toolkit's refresh of the texts of every open window, run after Changed.
    // Installed by the application; a process without windows installs none and has nothing to refresh.
    static void SetWindowRefresh(std::function<void()> refreshAll);
};

}
