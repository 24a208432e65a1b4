// The barcode sequence from the main window with real clicks: the selected barcode asked for, the
// form, the folder picker, the replace question and the files read back by zxing-cpp; a value that
// does not encode stops it before any file; marking codes printed in the store with their files,
// and too few of them written nowhere.
#include "ShellFixture.h"
#include "ShellOutputSupport.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/output/SequenceValues.h"
#include "core/json/Json.h"
#include "mainwindow/output/BarcodeSequence.h"
#include "mainwindow/status/StatusLine.h"
#include "toolkit/fields/UField.h"

#include <QFileDialog>
#include <QImage>
#include <QTest>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;

// Drives the sequence command through its windows as a user would: a test starts the command,
// which stays pending while the form, the folder picker and any question are answered in turn,
// then waits for it to end and takes its failure, if there is one. What was written is judged from
// outside, by listing the folder and decoding the pictures. The marking test also opens the
// profile's code store itself, to stock it beforehand and to compare it with the files afterwards.
constexpr const char* SequenceGtin = "04607004650642";

// The helpers follow the order of the dialogs: ShellWithBarcode, then Fill, PickFolder and Ends.
// Their fatal assertions leave just the helper, so after a failed one the test goes on and usually
// fails again at a later wait.
class ShellSequenceTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        UseTypeablePickers();
    }

    // A label with one barcode of the kind, selected.
    std::unique_ptr<TamselShell> ShellWithBarcode(const std::string& kind, const std::string& value)
    {
        // The text beside the barcode gives the label a second element, so the selection decides
        // which one the command works on.
        Json barcode = TestSupport::NewElement(kind);
        barcode["id"] = ShellOutputSupport::BarcodeId;
        barcode["barcodeValue"] = value;
        barcode["xMM"] = 6;
        barcode["yMM"] = 6;
        Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 30, 40, 6, "Партия"), barcode});
        label["title"] = "Серия";
        auto shell = Shell();
        AddLabel(*shell, label);
        // The selection must be made after the label is added, and Settle lets the window take it
        // in before a command is run.
        shell->Author().SelectSet(std::vector {ShellOutputSupport::BarcodeId});
        Settle();
        return shell;
    }

    // The form filled as typed, then applied.
    static void Fill(TamselShell& shell, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        QWidget* form = WaitForWindow(shell, "barcode-sequence");
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle().startsWith(QStringLiteral("Последовательность штрихкодов")), true)
            << form->windowTitle().toStdString();
        // Fields not named in the entries keep what the form opened with. The tests rely on this:
        // without a count the sequence has 3 values, and without a start it begins at 1.
        for (const auto& [key, text] : entries) {
            // A field of another type gives null here just as a missing one does, and the key in
            // the message tells which it was.
            auto* field = dynamic_cast<Tamsel::UField*>(Element::Element(*form, "barcode-sequence.fields." + key));
            ASSERT_NE(field, nullptr) << key;
            // Set as a whole: a typed group separator would not reach the field.
            field->setText(QString::fromStdString(text));
        }
        Settle();
        ClickAndWaitClosed(shell, *form, "barcode-sequence.apply", "barcode-sequence");
    }

    // The folder picker with its title, answered with the folder.
    static void PickFolder(const std::string& folder, const QString& title)
    {
        // The title is compared in full because it carries the number of files, the first place
        // where the count taken from the form can be seen.
        QFileDialog* picker = DialogTestSupport::OpenFileDialog();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), title);
        EXPECT_TRUE(picker->fileMode() == QFileDialog::Directory);
        picker->setDirectory(QString::fromStdString(folder));
        Settle();
        Accept(*picker);
    }

    static std::string Symbol(const std::string& path, ZXing::BarcodeFormat format)
    {
        QImage picture;
        if (!picture.load(QString::fromStdString(path), "PNG")) {
            // The same word that ReadSymbol gives for a symbol it cannot decode, so a missing file
            // fails a comparison with readable text instead of stopping the test.
            return "unreadable";
        }
        return ShellOutputSupport::ReadSymbol(picture, format);
    }

    // The files are written on the event loop's turns: longer than a dialog takes to close.
    static bool Ends(const QCoro::Task<>& running)
    {
        // Watches for the end without taking the result, which is left for FailureOf. False means
        // the 30 seconds ran out, and the task must then not be treated as finished.
        return QTest::qWaitFor([&running] { return running.isReady(); }, 30'000);
    }

    static std::vector<std::string> Files(const std::string& folder)
    {
        // Lists whatever lies in the folder, not just pictures, so an exact comparison also
        // catches leftovers. Directory order is unspecified, hence the sort.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ShellSequenceTest, WithoutASelectedBarcodeTheErrorLineAsksForOne)
{
    const auto shell = ShellWithBarcode("code128", "A1");
    // First nothing is selected, then an element that is not the barcode; both must give the same
    // error line and open no form.
    for (const std::vector<std::string>& selection : {std::vector<std::string> {}, std::vector {TestSupport::Guid(1)}}) {
        shell->Author().SelectSet(selection);
        Settle();
        RunCommand(*shell, "barcode-sequence");
        EXPECT_EQ(shell->ErrorText().toStdString(), Tamsel::BarcodeSequence::NoBarcodeText);
        EXPECT_EQ(shell->Context().VisibleWindow("barcode-sequence"), nullptr);
    }
}

TEST_F(ShellSequenceTest, ThreeCode128FilesAreWrittenAndReplacedOnlyWhenConfirmed)
{
    const auto shell = ShellWithBarcode("code128", "A1");
    const std::string folder = files.Path();
    auto running = StartCommand(*shell, "barcode-sequence");
    // Start 7, step 5 and four digits give A-0007, A-0012 and A-0017; the first and the last are
    // read back below.
    Fill(*shell, {{"prefix", "A-"}, {"start", "7"}, {"increment", "5"}, {"padding", "4"}});
    PickFolder(folder, QStringLiteral("Папка для 3 PNG, 300 DPI"));
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    EXPECT_EQ(Files(folder), (std::vector<std::string> {"barcode-00001.png", "barcode-00002.png", "barcode-00003.png"}));
    EXPECT_EQ(Symbol(files.Path("barcode-00001.png"), ZXing::BarcodeFormat::Code128), "A-0007");
    EXPECT_EQ(Symbol(files.Path("barcode-00003.png"), ZXing::BarcodeFormat::Code128), "A-0017");
    EXPECT_EQ(shell->Context().VisibleWindow("sequence-progress"), nullptr) << "the progress closed";

    // Again into the same folder: the question, refused, leaves the files as they were.
    for (const std::string answer : {"cancel", "yes"}) {
        SCOPED_TRACE(answer);
        running = StartCommand(*shell, "barcode-sequence");
        // No prefix or padding is given, and the expected text is a bare 1: the values typed for
        // the run before are not carried over into the new form.
        Fill(*shell, {{"start", "1"}, {"count", "2"}});
        PickFolder(folder, QStringLiteral("Папка для 2 PNG, 300 DPI"));
        QWidget* question = WaitForWindow(*shell, "sequence-replace");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(Element::Text(*question, "sequence-replace.message"), QStringLiteral("Заменить файлы с такими же именами?"));
        Answer(*shell, "sequence-replace", answer);
        ASSERT_TRUE(Ends(running));
        EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
        // Two values touch only the first two names, so the third file still reads A-0017 even
        // after the replacement is confirmed.
        EXPECT_EQ(Symbol(files.Path("barcode-00001.png"), ZXing::BarcodeFormat::Code128), answer == "yes" ? "1" : "A-0007");
        EXPECT_EQ(Symbol(files.Path("barcode-00003.png"), ZXing::BarcodeFormat::Code128), "A-0017");
    }
}

TEST_F(ShellSequenceTest, TheProgressCountsTheFilesAndCancellingKeepsThoseWritten)
{
    const auto shell = ShellWithBarcode("code128", "A1");
    auto running = StartCommand(*shell, "barcode-sequence");
    // Many more files than the two waited for below, which leaves time to press cancel while the
    // writing is still going on.
    Fill(*shell, {{"count", "400"}});
    PickFolder(files.Path(), QStringLiteral("Папка для 400 PNG, 300 DPI"));
    QWidget* progress = WaitForWindow(*shell, "sequence-progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle().startsWith(QStringLiteral("Экспорт последовательности")), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Files(files.Path()).size() >= 2; }, 10'000));
    EXPECT_TRUE(Element::Text(*progress, "sequence-progress.ziver").startsWith(QStringLiteral("Записано ")))
        << Element::Text(*progress, "sequence-progress.ziver").toStdString();
    Click(Element::Button(*progress, "sequence-progress.cancel"));
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    EXPECT_EQ(shell->Context().VisibleWindow("sequence-progress"), nullptr);
    // Counted after the task has ended, when no more files can appear. The status line must name
    // this same number, so a partly written leftover in the folder would make the two differ.
    const std::size_t written = Files(files.Path()).size();
    EXPECT_GE(written, 2u);
    EXPECT_LT(written, 400u);
    EXPECT_EQ(shell->Status().Text(), QStringLiteral("Отменено; записано %1 из 400 файлов").arg(written));
}

TEST_F(ShellSequenceTest, AValueTheBarcodeCannotHoldStopsTheSequenceBeforeTheFolder)
{
    const auto shell = ShellWithBarcode("ean13", ShellOutputSupport::Ean13Digits);
    auto running = StartCommand(*shell, "barcode-sequence");
    // Eleven digits and 77 make 4607012345677. The check digit for 460701234567 comes from 16 + 3
    // * 29 = 103 and is 7, so that value holds and the next, ending in 8, does not.
    Fill(*shell, {{"prefix", "46070123456"}, {"start", "77"}, {"count", "2"}});
    ASSERT_TRUE(Ends(running));
    const std::exception_ptr failure = DialogTestSupport::FailureOf(std::move(running));
    ASSERT_TRUE(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        // The second value's check digit is wrong; the first one is right.
        EXPECT_EQ(std::string(error.what()).rfind("Последовательность, «4607012345678»: ", 0), 0u) << error.what();
    }
    // With the first value valid, an untouched folder and no picker show that the whole sequence
    // is checked before the first file is due.
    EXPECT_EQ(DialogTestSupport::OpenFileDialog(), nullptr);
    EXPECT_TRUE(Files(files.Path()).empty());
}

TEST_F(ShellSequenceTest, MarkingCodesArePrintedWithTheirFilesAndTooFewWriteNothing)
{
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("PC-1"); }};
    // A store object of the test's own over the file in the shell's profile. The codes are
    // imported before the shell is made, and the same object later reads what the shell wrote.
    const Tamsel::HonestCodeStore store(profile.Path("honest-codes.json"), codeServices);
    const std::string head = std::string("01") + SequenceGtin + "21SER";
    const std::string tail = "\x1d" "93Ab1c";
    std::vector<std::string> codes;
    for (int n = 1; n <= 3; ++n) {
        // Two fixed zeros and one digit match the padding of 3 typed into the form; the composed
        // values must equal the imported codes character for character to be found.
        codes.push_back(head + "00" + std::to_string(n) + tail);
    }
    ASSERT_EQ(store.Import("codes.txt", codes, {}).AcceptedTotal(), 3);
    const auto shell = ShellWithBarcode("gs1DataMatrix", codes[0]);

    auto running = StartCommand(*shell, "barcode-sequence");
    Fill(*shell, {{"prefix", head}, {"postfix", tail}, {"padding", "3"}});
    PickFolder(files.Path(), QStringLiteral("Папка для 3 PNG, 300 DPI"));
    ASSERT_TRUE(Ends(running));
    EXPECT_FALSE(DialogTestSupport::FailureOf(std::move(running)));
    for (int n = 1; n <= 3; ++n) {
        // FileName counts from zero while the serials count from one, hence n - 1.
        const std::string read = Symbol(files.Path(Tamsel::SequenceValues::FileName(static_cast<std::size_t>(n - 1))), ZXing::BarcodeFormat::DataMatrix);
        // Looks for the serial alone, so the check does not depend on how the reader spells the
        // separator.
        EXPECT_NE(read.find("SER00" + std::to_string(n)), std::string::npos) << read;
    }
    // Each side is checked: the codes are gone from the free ones, and below each stands as
    // printed rather than merely reserved.
    EXPECT_TRUE(store.FreeCodes(SequenceGtin, false)->empty()) << "every code left the free ones";
    const auto content = store.ReadQuery();
    for (const auto& [key, entry] : content->Products.at(0).Codes) {
        EXPECT_EQ(entry.State, "printed") << entry.Code;
    }
    EXPECT_TRUE(content->Exports.empty());

    // The same codes again: none is free, the shortage is told and no file is touched.
    const auto before = std::filesystem::last_write_time(files.Path("barcode-00001.png"));
    running = StartCommand(*shell, "barcode-sequence");
    Fill(*shell, {{"prefix", head}, {"postfix", tail}, {"padding", "3"}});
    QWidget* shortage = WaitForWindow(*shell, "mark-shortage");
    ASSERT_NE(shortage, nullptr);
    // Cancelling here ends the command without a failure and before the folder picker, so there is
    // no folder to write to.
    Answer(*shell, "mark-shortage", "cancel");
    ASSERT_TRUE(Ends(running));
    EXPECT_EQ(DialogTestSupport::OpenFileDialog(), nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(files.Path("barcode-00001.png")), before);
}

}
