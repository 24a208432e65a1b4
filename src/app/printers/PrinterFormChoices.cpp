// The words of the printer settings form's choices: media sensing and the kind of connection.
#include "printers/PrinterForm.h"

namespace Tamsel {

using Orvane::Print::MediaSensing;

std::string PrinterForm::MediaTitle(MediaSensing media)
{
    switch (media) {
    case MediaSensing::Gap:
        return "По зазору между этикетками";
    case MediaSensing::BlackMark:
        return "По чёрной метке";
    case MediaSensing::Continuous:
        return "Сплошная лента без зазоров";
    default:
        return "Как настроено в принтере";
    }
}

std::vector<std::pair<std::string, std::string>> PrinterForm::MediaChoices()
{
    return {{"PrinterSetting", MediaTitle(MediaSensing::PrinterSetting)},
        {"Continuous", MediaTitle(MediaSensing::Continuous)}, {"BlackMark", MediaTitle(MediaSensing::BlackMark)},
        {"Gap", MediaTitle(MediaSensing::Gap)}};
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
