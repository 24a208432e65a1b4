// The home window's texts: each row's size and date, the preview heading and the error label.
#include "home/HomeWindow.h"

#include "platform/files/FileSystem.h"
#include "sheet/DecimalText.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QDateTime>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <stdexcept>

namespace Tamsel {
namespace {

// Turns the state of the rows and the selection into label texts. RefreshMetadata is the central
// step: it rewrites every row's detail, the preview heading, the error label and the state of the
// clear and template buttons from the current members, so it can be called again after any change.
// Detail joins a size and a date for one row, using the unit and date helpers. Select and
// PreviewArrived call it last, once their fields are set.
QString HomeInterfaceText(const std::string& key) { return QString::fromStdString(UiLanguage::Text(key)); }

// QDateTime and ICU's UDate both count milliseconds from the 1970 epoch, so one value serves both.
std::int64_t HomeMilliseconds(std::chrono::system_clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
}

// The culture's month-day pattern with the abbreviated month: "d MMM" in Russian, "12 мар.".
// Made once; UI thread only.
icu::SimpleDateFormat& HomeDayMonthFormat()
{
    static const std::unique_ptr<icu::SimpleDateFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale culture = UiLanguage::DisplayCulture();
        std::unique_ptr<icu::DateTimePatternGenerator> patterns(
            icu::DateTimePatternGenerator::createInstance(culture, status));
        // If the generator could not be made, the pattern stays empty and the failed status is
        // carried on: ICU calls do nothing with it, and the check below throws.
        icu::UnicodeString pattern = U_SUCCESS(status) ? patterns->getBestPattern(u"MMMMd", status) : u"";
        pattern.findAndReplace(u"MMMM", u"MMM");
        auto made = std::make_unique<icu::SimpleDateFormat>(pattern, culture, status);
        if (U_FAILURE(status)) {
            // A throw leaves the static unset, so the next call tries again.
            throw std::runtime_error(std::string("ICU month-day format: ") + u_errorName(status));
        }
        return made;
    }();
    return *format;
}

}

// Both sides are divided by the unit's length: 210 by 297 mm at 10 mm per unit gives 21 and 29.7,
// followed by the unit's caption.
QString HomeWindow::Size(double widthMM, double heightMM, const RecentUnits& units)
{
    const auto inUnits = [&units](double millimetres) {
        return QString::fromStdString(
            Orvane::SheetComposition::DecimalText::Culture(millimetres / units.MillimetresPerUnit, 3));
    };
    return inUnits(widthMM) + QStringLiteral(" × ") + inUnits(heightMM) + u' ' + HomeInterfaceText(units.Caption);
}

// Compares local calendar days, not elapsed hours: a file opened at 23:50 reads as yesterday at
// 00:10, twenty minutes later. A day in the future gets the plain date.
QString HomeWindow::RecentDate(std::chrono::system_clock::time_point moment, std::chrono::system_clock::time_point now)
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(HomeMilliseconds(moment)).toLocalTime().date();
    const QDate today = QDateTime::fromMSecsSinceEpoch(HomeMilliseconds(now)).toLocalTime().date();
    if (day == today) {
        return HomeInterfaceText("Сегодня");
    }
    if (day == today.addDays(-1)) {
        return HomeInterfaceText("Вчера");
    }
    icu::UnicodeString text;
    HomeDayMonthFormat().format(static_cast<UDate>(HomeMilliseconds(moment)), text);
    // Both strings are UTF-16, so the units are copied as they are; the length is passed because
    // ICU's buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString HomeWindow::Detail(const Recent& entry) const
{
    // The disk is asked on each call, before the metadata, so a file deleted since the last
    // refresh is reported even when its size is known.
    if (!Orvane::Platform::FileSystem::FileExists(entry.Path)) {
        return HomeInterfaceText("Файл не найден");
    }
    const auto found = metadata_.find(entry.Id);
    if (found == metadata_.end()) {
        return QStringLiteral("—");
    }
    const Metadata& metadata = found->second;
    const QString size = metadata.Width && metadata.Height ? Size(*metadata.Width, *metadata.Height, owner_.Units())
                                                           : QStringLiteral("—");
    const QString date = metadata.Opened ? RecentDate(*metadata.Opened, clock_()) : QStringLiteral("—");
    return size + QStringLiteral(" · ") + date;
}

void HomeWindow::RefreshMetadata()
{
    for (const Recent& entry : recents_.List()) {
        // An entry without a built row has no label here and is passed over.
        if (const auto label = details_.find(entry.Id); label != details_.end()) {
            label->second->SetText(Detail(entry));
        }
    }
    context_.Localization().Bind(*previewTitle_, QStringLiteral("Предварительный просмотр"), false);

    QString detail;
    // previewSize_ is set only together with a picture, so it decides first; a pending preview
    // shows the title alone.
    if (selected_ && previewSize_) {
        detail = Title(selected_->Path) + QStringLiteral(" · ")
            + Size(previewSize_->width(), previewSize_->height(), owner_.Units());
    } else if (selected_ && previewPending_) {
        // Said only once the preview is known to be missing.
        detail = Title(selected_->Path);
    } else if (selected_) {
        detail = HomeInterfaceText("Документ недоступен или формат не поддерживается");
    }
    previewDetail_->SetText(detail);
    previewDetail_->setVisible(selected_.has_value());

    // An error of the list itself takes the whole label. Otherwise the notice and the preview
    // error are shown, one per line, without the empty ones.
    QString error = QString::fromStdString(recents_.Error());
    if (error.isEmpty()) {
        QStringList said;
        for (const std::optional<std::string>& text : {notice_, std::optional<std::string>(previewError_)}) {
            if (text && !text->empty()) {
                said << QString::fromStdString(*text);
            }
        }
        error = said.join(u'\n');
    }
    error_->SetText(error);
    error_->setVisible(!error.isEmpty());

    // A list that could not be read or written is changed no more until the program starts again.
    clear_->setEnabled(recents_.Usable());
    clear_->setToolTip(recents_.Usable() ? QString() : QString::fromStdString(recents_.Error()));

    // A value here is the reason why templates cannot be chosen, and becomes the tooltip; no value
    // means they can.
    const std::optional<std::string> unavailable = owner_.ChooseFormatUnavailable();
    templates_->setEnabled(!unavailable);
    templates_->setToolTip(unavailable ? QString::fromStdString(*unavailable) : QString());
}

}
