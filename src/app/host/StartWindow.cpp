// The first window of the program, shown until the main editor window exists.
#include "host/StartWindow.h"

#include "core/Json.h"
#include "documents/DocumentCodec.h"
#include "documents/DocumentTarget.h"
#include "documents/Paths.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/WindowTooltips.h"
#include "toolkit/windows/WindowsTitleBar.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace Tamsel {
namespace {

// "Этикетка · 58×40 мм" from the document's title and label.
QString Row(const Orvane::Core::Json& document)
{
    const auto& label = document.at("ziver");
    const auto number = [&label](const char* key) {
        // Six significant digits without trailing zeros: 58.0 gives "58" and 58.5 gives "58,5".
        // QString::number ignores the locale and writes a point, so the comma is put in by hand.
        return QString::number(label.at(key).get<double>(), 'g', 6).replace('.', ',');
    };
    return QString::fromStdString(document.at("title").get<std::string>()) + QStringLiteral(" · ")
        + number("widthMM") + QStringLiteral("×") + number("heightMM") + QStringLiteral(" мм");
}

}

StartWindow::StartWindow(const std::string& theme)
    : documents_(new QListWidget)
{
    styles_.SetTheme(theme);
    setWindowTitle(QStringLiteral("Ziver Quorin"));
    setObjectName(QStringLiteral("startWindow"));
    // The default size, before a remembered one replaces it.
    resize(1024, 720);
    // The attachments are filled in before context_.Window is called for this window, so they are
    // in place by then.
    context_.Attachments.WorkArea = Dialogs::AttachWorkArea;
    context_.Attachments.Tooltips = WindowTooltips::Attach;
    density_.Install();
    // These callbacks hold this and use geometry_, which is destroyed before context_ because
    // members go in reverse order; they must not be called while the context is being destroyed.
    context_.Attachments.Geometry = [this](QWidget& window, const std::string& id) { geometry_.Attach(window, id); };
    context_.Attachments.TitleBar = [this](QWidget& window, const std::string& id, bool titleBar) {
        WindowsTitleBar::Attach(context_, window, id, titleBar,
            [this](const std::string& asked) { return geometry_.Saved(asked).has_value(); });
    };
    // Comes after the default resize, so that a remembered size is not overwritten by it.
    context_.Window(*this, "editor");

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* caption = new QLabel(QStringLiteral("Ziver Quorin"));
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    auto* heading = new QLabel(QStringLiteral("Открытые этикетки"));
    heading->setObjectName(QStringLiteral("startWindow.documentsHeading"));
    layout->addWidget(heading);
    documents_->setObjectName(QStringLiteral("startWindow.documents"));
    layout->addWidget(documents_, 1);
    // The main window takes ownership of the body and, through its layout, of the list, so
    // documents_ stays a plain pointer that is not deleted by hand.
    setCentralWidget(body);
}

// Reading, decoding and making the row all finish before the list is touched, so a document that
// fails leaves the list and its selection as they were.
void StartWindow::OpenDocument(const std::string& path)
{
    const Paths::Selection selection(path, false);
    const auto document = Orvane::Documents::DocumentCodec::Read(DocumentTarget::Read(selection.Path()));
    const QString row = Row(document);
    const QString file = QString::fromStdString(selection.Path());
    for (int index = 0; index < documents_->count(); ++index) {
        // The tooltip holds the path and serves as the key of the row. The row's text could not,
        // since two files may share a title and size. Changing what the tooltip shows would break
        // this match.
        if (documents_->item(index)->toolTip() == file) {
            // The file was read again, so a title or size changed since the last opening replaces
            // the old text.
            documents_->item(index)->setText(row);
            documents_->setCurrentRow(index);
            return;
        }
    }
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(row, documents_);
    item->setToolTip(file);
    documents_->setCurrentItem(item);
}

QStringList StartWindow::Documents() const
{
    QStringList rows;
    for (int index = 0; index < documents_->count(); ++index) {
        rows << documents_->item(index)->text();
    }
    return rows;
}

std::unique_ptr<StartWindow> CreateStartWindow(const std::string& theme)
{
    return std::make_unique<StartWindow>(theme);
}

}
