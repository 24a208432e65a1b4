// The settings form of one label printer: for a printer of no known model its command language and
// resolution, then label size, media and gap, feed direction, speed and density, the label-printer
// choice, and the test label's raster as its preview.
#pragma once

#include "appcore/printersettings/PrinterSettings.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"
#include "toolkit/kit/DesignKit.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace Tamsel {

class UButton;
class UField;
class UiContext;
class UZiver;

// UI thread only. The context and the window behind the host's callbacks must outlive the form.
class PrinterSettingsForm final : public QWidget {
public:
    // What the printers window does for the form.
    struct Host {
        // Every check passes: the save and test-label buttons may be used.
        std::function<void(bool enabled)> ActionsEnabled;
        std::function<void(const std::string& text)> Status;
        // Whether the form may be left (the unsaved-changes question).
        std::function<QCoro::Task<bool>()> MayLeave;
        // After a save: the settings read again, the damaged-settings notice dropped.
        std::function<void()> Saved;
        // After the label printer changed: settings, rows and detail rebuilt.
        std::function<void()> ZiverPrinterChanged;
    };

    PrinterSettingsForm(UiContext& context, PrinterSettingsStore store, Orvane::Print::PrinterDescription printer,
        const PrinterSettings& settings, Host host);

    const Orvane::Print::ZiverPrinterProfile& Current() const noexcept { return current_; }
    bool HasChanges() const;
    // Every check, the buttons and the status line; true when every check passes.
    bool Changed();
    // The stored profile, or none when a check fails. Store failures pass on, the form unchanged.
    QCoro::Task<std::optional<Orvane::Print::ZiverPrinterProfile>> Save();
    // The operator saw the label upside down: the other feed direction is chosen.
    void FlipDirection();

private:
    struct NumberRow {
        std::string Key;
        UField* Field = nullptr;
        DesignKit::FieldNote* Note = nullptr;
        std::function<std::optional<std::string>(std::optional<double>)> Check;
    };

    NumberRow& AddNumber(QVBoxLayout& rows, const std::string& key, const QString& caption, double value,
        const std::optional<QString>& unit, std::function<std::optional<std::string>(std::optional<double>)> check);
    UButton* AddDropdown(QVBoxLayout& rows, const std::string& key, const QString& caption);
    void AddHint(QVBoxLayout& rows, const std::string& key, const QString& text, const QString& link,
        const std::string& detail);
    QWidget* Row(const std::string& key, const QString& caption, QWidget* control);
    void OpenChoices(UButton& button, const std::vector<std::pair<std::string, std::string>>& choices,
        std::function<void(const std::string&)> chosen);

    void ChooseMedia(const std::string& member);
    void ChooseExit(const std::string& exit);
    void ShowExit();
    // The command language and resolution buttons show the chosen ones.
    void ShowHead();
    QCoro::Task<> ToggleZiverPrinter();
    void ShowStored();
    std::optional<double> Value(const std::string& key) const;
    // The field's number, or the profile's own value while the field shows it unchanged.
    std::optional<double> Taken(const std::string& key, double was) const;
    bool GapApplies() const;
    const NumberRow& Number(const std::string& key) const;

    UiContext& context_;
    PrinterSettingsStore store_;
    Orvane::Print::PrinterDescription printer_;
    Host host_;
    std::optional<Orvane::Print::ZiverPrinterProfile> stored_;
    Orvane::Print::ZiverPrinterProfile current_;
    std::int32_t defaultDirection_ = 0;
    double maxWidthMm_;
    std::int32_t maxSpeed_;
    Orvane::Print::MediaSensing media_;
    std::int32_t direction_;
    Orvane::Print::PrinterLanguage language_;
    std::int32_t dpi_;
    bool ziverPrinter_;
    bool built_ = false;

    std::vector<NumberRow> numbers_;
    UButton* mediaButton_ = nullptr;
    UButton* exitButton_ = nullptr;
    // Only for a printer of no known model; the language one only when its driver names none either.
    UButton* languageButton_ = nullptr;
    UButton* dpiButton_ = nullptr;
    UButton* defaultBox_ = nullptr;
    QLabel* preview_ = nullptr;
    UZiver* previewCaption_ = nullptr;
    UZiver* route_ = nullptr;
};

}
