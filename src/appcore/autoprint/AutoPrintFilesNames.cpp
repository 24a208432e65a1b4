// The names the watched folder uses: the claim prefix, the result folders, the log, the word for
// labels, and a claimed file's name as it was dropped.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "core/text/Utf16.h"
#include "localization/CountWords.h"
#include "platform/files/PathText.h"

namespace Tamsel {

const std::string& AutoPrintFiles::ClaimPrefix()
{
    static const std::string prefix = ".~ov-печать ";
    return prefix;
}

const std::string& AutoPrintFiles::SentFolder()
{
    static const std::string name = "Отправлено на печать";
    return name;
}

const std::string& AutoPrintFiles::ErrorsFolder()
{
    static const std::string name = "Ошибки";
    return name;
}

const std::string& AutoPrintFiles::LogName()
{
    static const std::string name = "Журнал автопечати.txt";
    return name;
}

const std::string& AutoPrintFiles::LabelsWord(std::int64_t count)
{
    static const std::string one = "этикетка";
    static const std::string few = "этикетки";
    static const std::string many = "этикеток";
    return CountWords::Word(count, one, few, many);
}

std::string AutoPrintFiles::OriginalName(const std::string& path)
{
    const std::string name = Orvane::Platform::PathText::FileName(path);
    if (!name.starts_with(ClaimPrefix()) || Orvane::Core::Utf16::Length(name) <= ClaimNameStart) {
        return name;
    }
    return name.substr(Orvane::Core::Utf16::Prefix(name, ClaimNameStart).size());
}

}
