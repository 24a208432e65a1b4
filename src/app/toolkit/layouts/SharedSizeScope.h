// A widget within which the Auto rows of grids that name the same shared-size group all take the
// tallest height any of them needs on its own, so that headings of side-by-side panels line up.
#pragma once

#include <QObject>

#include <map>
#include <string>

class QWidget;

namespace Tamsel {

// UI thread only. Lives as a child of its widget. The grids of a scope are the GridLayouts of the
// widget and of the widgets under it whose nearest scope it is; a grid whose widget is hidden (up to
// the scope) does not count.
class SharedSizeScope final : public QObject {
public:
    // The widget forgets it: it may go before its widget's other children.
    ~SharedSizeScope() override;

    // Makes the widget a scope; a widget that already is one keeps its scope.
    static SharedSizeScope& Mark(QWidget& widget);
    // The scope of the widget itself or of its nearest ancestor that has one; none outside any.
    static SharedSizeScope* Of(const QWidget* widget);

    // The shared height of the group at the last look; 0 for a group no counted grid names.
    int Height(const std::string& group) const;

protected:
    // The scope widget's layout requests arrive after any change below it has passed up the layouts:
    // each is the moment to look at the grids again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SharedSizeScope(QWidget& widget);

    // Works out every group's height again and, where one changed, invalidates the grids of the
    // scope so that each measures with the new heights.
    void Refresh();

    QWidget& widget_;
    std::map<std::string, int> heights_;
};

}
