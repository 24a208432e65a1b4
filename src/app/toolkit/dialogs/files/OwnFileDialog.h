// Qt's own file dialog for a question, where the desktop offers no chooser: in the look of the
// window it opens over, and with the type and date of its list in Russian, which Qt's translation
// and the system's locale leave in English.
#pragma once

#include <QFileDialog>
#include <QPointer>

namespace Tamsel {

struct FileQuestion;

class OwnFileDialog {
public:
    OwnFileDialog() = delete;

    // Made over the owner, not yet shown; saving asks before a file is replaced.
    static QPointer<QFileDialog> Make(QWidget* owner, const FileQuestion& question, bool save, bool several);
};

}
