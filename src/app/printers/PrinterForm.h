// What the label-printer settings form and the main window's printer block share: reading and
// showing numbers, the limits of every field, the media choices, and the test label with its
// question to the operator.
#pragma once

#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;
class ZiverPrintDispatcher;

// UI thread only.
class PrinterForm {
public:
    PrinterForm() = delete;

    // Takes a one-line text and an optional longer detail; an empty text clears the line.
    using StatusLine = std::function<void(const std::string& text, const std::optional<std::string>& detail)>;

    // The label width the form allows without a known model.
    static constexpr double DefaultMaxWidthMm = 108;

    // A decimal number with a comma or a point, white space around it, a sign and an exponent;
    // no group separators. None for an empty text, one that does not read or one that is not finite.
    static std::optional<double> Parse(const std::optional<std::string>& text);
    // A number equal to itself rounded to an integer.
    static bool Whole(std::optional<double> value);
    // "0.##" with a decimal comma: 25.4 gives "25,4", 58 gives "58".
    static std::string Number(double value);

    // Each limit check: none when the value passes, else the message under its field.
    static std::optional<std::string> Width(std::optional<double> value, double maxWidthMm);
    static std::optional<std::string> Height(std::optional<double> value);
    static std::optional<std::string> Gap(std::optional<double> value);
    static std::optional<std::string> Speed(std::optional<double> value, std::int32_t maxSpeed);
    static std::optional<std::string> Density(std::optional<double> value);

    // The title of a media choice; a value outside Gap..Continuous reads as the printer's own setting.
    static std::string MediaTitle(Orvane::Print::MediaSensing media);
    // Member name and title, from PrinterSetting down to Gap.
    static std::vector<std::pair<std::string, std::string>> MediaChoices();
    // The command languages ("Tspl", "Zpl") and the resolutions ("203", "300", "600") a printer of
    // no known model is set up with, each with its title.
    static std::string LanguageTitle(Orvane::Print::PrinterLanguage language);
    static std::vector<std::pair<std::string, std::string>> LanguageChoices();
    static std::string DpiTitle(std::int32_t dpi);
    static std::vector<std::pair<std::string, std::string>> DpiChoices();
    // "USB", "Сеть" or "Другое подключение".
    static std::string Connection(const Orvane::Print::PrinterDescription& printer);

    // Sends one test label after the operator confirmed it and asks where its square came out:
    // "yes", "flip", "none", "cancel" (the question closed), or none when nothing was printed. The
    // dialogs are idPrefix + "test.confirm" and idPrefix + "test.result". Only the dispatch runs on
    // a worker; it is never repeated. A profile the label cannot be made for fails after the
    // confirmation and before anything is sent. The context, owner and dispatcher must outlive the task.
    static QCoro::Task<std::optional<std::string>> TestZiver(UiContext& context, QWidget* owner, std::string idPrefix,
        Orvane::Print::PrinterDescription printer, Orvane::Print::ZiverPrinterProfile profile,
        std::shared_ptr<ZiverPrintDispatcher> dispatcher, StatusLine status);
};

}
