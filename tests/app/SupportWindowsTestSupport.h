// The error report and feedback windows under test: a shown owner, fresh program services, no
// spooler (the report lists no printer), the support endpoint's stand-in, and the system's file
// dialogs driven by keys.
#pragma once

#include "DialogTestSupport.h"

#include "core/services/ScopedServices.h"
#include "host/support/SupportBanner.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/fields/UTextArea.h"

#include "support/SupportEndpoint.h"
#include "support/TempFolder.h"
#include "support/UnreachableCupsServer.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace SupportWindowsTestSupport {

class SupportWindowFixture : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Types the name (ASCII: QTest types no other keys) into the dialog's name field in the folder,
    // or puts several there quoted as the dialog lists them (typed, the dialog's own selection
    // would rewrite the field at the first quote), and presses Return.
    static void Choose(QFileDialog& dialog, const std::string& folder, const std::vector<std::string>& names)
    {
        dialog.setDirectory(QString::fromStdString(folder));
        auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(field, nullptr);
        // The completer's popup would take the keys meant for the field.
        field->setCompleter(nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        if (names.size() == 1) {
            QTest::keyClicks(field, QString::fromStdString(names[0]));
        } else {
            QStringList quoted;
            for (const std::string& name : names) {
                quoted << "\"" + QString::fromStdString(name) + "\"";
            }
            field->setText(quoted.join(' '));
        }
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The widget of the object name as its type (these types carry no meta-object of their own,
    // so Qt's casts cannot tell them).
    template <typename Type>
    static Type* Named(QWidget& window, const std::string& id)
    {
        return dynamic_cast<Type*>(window.findChild<QWidget*>(QString::fromStdString(id)));
    }
    static QPlainTextEdit* Editor(QWidget& window, const std::string& id) { return Named<QPlainTextEdit>(window, id); }
    static Tamsel::TruncatingText* Words(QWidget& window, const std::string& id)
    {
        return Named<Tamsel::TruncatingText>(window, id);
    }
    static Tamsel::SupportBanner* Banner(QWidget& window, const std::string& id)
    {
        return Named<Tamsel::SupportBanner>(window, id);
    }
    // The text blocks of the window that show now.
    static std::vector<Tamsel::TruncatingText*> ShownTexts(QWidget& window)
    {
        std::vector<Tamsel::TruncatingText*> shown;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            auto* text = dynamic_cast<Tamsel::TruncatingText*>(widget);
            if (text != nullptr && text->isVisible()) {
                shown.push_back(text);
            }
        }
        return shown;
    }
    // The shown text block that reads the text, or none.
    static Tamsel::TruncatingText* ShownText(QWidget& window, const QString& text)
    {
        for (Tamsel::TruncatingText* block : ShownTexts(window)) {
            if (block->Text() == text) {
                return block;
            }
        }
        return nullptr;
    }
    // A left click on the window's button with the element id.
    static void Click(QWidget& window, const std::string& id)
    {
        Tamsel::UButton* button = Button(window, id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    Orvane::Core::ScopedServices services;
    const UnreachableCupsServer noSpooler;
    SupportEndpoint endpoint;
    TempFolder folder;
};

}
