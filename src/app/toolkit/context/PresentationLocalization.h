// Keeps the interface texts of one context's controls in the current interface language.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <unordered_map>

namespace Tamsel {

class UiContext;

// Interface texts are written in Russian where controls are made and are themselves the keys of the
// translation catalogue. Bound texts: a UButton's caption, a UZiver's text and a UField's accessible
// name; other controls have none. A control that is gone drops out by itself. UI thread only.
class PresentationLocalization final : public QObject {
public:
    // Joins the process-wide list that RefreshAll walks.
    explicit PresentationLocalization(UiContext& owner);
    PresentationLocalization(const PresentationLocalization&) = delete;
    PresentationLocalization& operator=(const PresentationLocalization&) = delete;

    // The text of a key in the current interface language; UiLanguage::Text unless replaced. Its
    // failures (the catalogue cannot be read) leave Bind, Apply and the refreshes.
    std::function<std::string(const std::string& key)> Translation;

    // Binds the control's text as the key and shows its translation at once; literal unbinds it,
    // so data texts stay as given. Binding again replaces the key.
    void Bind(QObject& control, const QString& text, bool literal);
    // Shows the translation of the control's key, unless code changed the text since this binder
    // last set it: that text wins.
    void Apply(QObject& control);
    // Apply on every control of the owner's windows.
    void Refresh();
    // Refresh of every live binder; the language's window refresh.
    static void RefreshAll();

private:
    struct Entry {
        QString key;
        // What this binder last set.
        QString shown;
        QMetaObject::Connection gone;
    };

    void Unbind(QObject& control);

    UiContext& owner_;
    std::unordered_map<const QObject*, Entry> table_;
};

}
