// What the home window asks of the editor window that made it.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace Tamsel {

// The units the sizes of the recent documents are shown in.
struct RecentUnits {
    // "мм", "см" or "дюйм".
    std::string Caption;
    double MillimetresPerUnit = 1;
};

// The editor window implements it; tests use a recording owner. UI thread only.
class HomeOwner {
public:
    virtual ~HomeOwner() = default;

    // runtime/profile of the private root: the recents files live there.
    virtual const std::string& ProfileFolder() const = 0;
    // A new blank label in the editor.
    virtual QCoro::Task<> NewZiverManual() = 0;
    // Why the ready templates cannot be chosen yet; none once they can.
    virtual std::optional<std::string> ChooseFormatUnavailable() const = 0;
    virtual QCoro::Task<> ChooseFormat() = 0;
    // Asks for a label file with the system's open dialog and opens it.
    virtual QCoro::Task<> OpenDocument() = 0;
    // Opens the label file in the editor; fails as reading it does.
    virtual void OpenPath(const std::string& path) = 0;
    virtual RecentUnits Units() const = 0;
};

}
