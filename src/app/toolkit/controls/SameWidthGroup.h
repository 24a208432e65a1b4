// Controls kept at one width, that of the widest visible one, measured again after layout whenever
// one of them is shown or hidden.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace Tamsel {

// Lives as long as the first control. A visible control is one not hidden itself (its window may
// not be shown yet); an attached one is shown in a window.
class SameWidthGroup final : public QObject {
public:
    // Two controls at least.
    explicit SameWidthGroup(const std::vector<QWidget*>& controls);

    // The width every visible control was given by the last pass; none before the first.
    int Width() const noexcept { return width_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Schedule();
    void Apply();

    std::vector<QPointer<QWidget>> controls_;
    bool waiting_ = false;
    bool pending_ = false;
    int width_ = 0;
};

}
