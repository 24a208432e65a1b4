// The words of the printer settings form's choices: media sensing and the kind of connection.
#include "printers/PrinterForm.h"

namespace Tamsel {

using Orvane::Print::MediaSensing;

// Supplies the captions for the choices in the printer settings form. The list methods pair a
// fixed key with the caption from the matching title method, so a list and a single title read the
// same. Nothing is stored between calls.
std::string PrinterForm::MediaTitle(MediaSensing media)
{
    switch (media) {
    case MediaSensing::Gap:
        return "По зазору между этикетками";
    case MediaSensing::BlackMark:
        return "По чёрной метке";
    case MediaSensing::Continuous:
        return "Сплошная лента без зазоров";
    // Also the branch for PrinterSetting itself, so each value gets a caption.
    default:
        return "Как настроено в принтере";
    }
}

std::vector<std::pair<std::string, std::string>> PrinterForm::MediaChoices()
{
    // The keys are typed by hand, so renaming an enumerator does not change them.
    return {{"PrinterSetting", MediaTitle(MediaSensing::PrinterSetting)},
        {"Continuous", MediaTitle(MediaSensing::Continuous)}, {"BlackMark", MediaTitle(MediaSensing::BlackMark)},
        {"Gap", MediaTitle(MediaSensing::Gap)}};
}

std::string PrinterForm::LanguageTitle(Orvane::Print::PrinterLanguage language)
{
    // Whatever is not Zpl reads as TSPL; a further language needs its own case here and an entry
    // in LanguageChoices.
    return language == Orvane::Print::PrinterLanguage::Zpl ? "ZPL" : "TSPL";
}

std::vector<std::pair<std::string, std::string>> PrinterForm::LanguageChoices()
{
    return {{"Tspl", LanguageTitle(Orvane::Print::PrinterLanguage::Tspl)}, {"Zpl", LanguageTitle(Orvane::Print::PrinterLanguage::Zpl)}};
}

std::string PrinterForm::DpiTitle(std::int32_t dpi) { return std::to_string(dpi) + " dpi"; }

std::vector<std::pair<std::string, std::string>> PrinterForm::DpiChoices()
{
    // The key is the bare number and the title adds the unit: "203" goes with "203 dpi".
    return {{"203", DpiTitle(203)}, {"300", DpiTitle(300)}, {"600", DpiTitle(600)}};
}

std::string PrinterForm::Connection(const Orvane::Print::PrinterDescription& printer)
{
    switch (printer.Connection()) {
    case Orvane::Print::PrinterConnection::Usb:
        return "USB";
    case Orvane::Print::PrinterConnection::Network:
        return "Сеть";
    default:
        return "Другое подключение";
    }
}

}
