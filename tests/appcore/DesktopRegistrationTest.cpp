// The per-user desktop registration written into a temporary XDG home and read back by the
// desktop's own tools (xdg-mime): what is written, that a current registration writes nothing and
// runs no tool, a moved program, the thumbnailer entry, the icons in the hicolor theme, other
// defaults kept and links refused; and the icon files the program ships.
#include "appcore/host/desktop/DesktopEntries.h"
#include "appcore/host/desktop/DesktopRegistration.h"
#include "platform/processes/ProgramRun.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

namespace DesktopEntries = Tamsel::DesktopEntries;
namespace DesktopRegistration = Tamsel::DesktopRegistration;
using DesktopRegistration::Outcome;

class DesktopRegistrationTest : public ::testing::Test {
protected:
    // A program file in its own folder below the temporary root, as an installed copy would lie.
    std::string Program(const std::string& copy) const { return home.Write(copy + "/ziver-quorin", "program"); }

    // Points the registration at the temporary home while keeping the real tools, so xdg-mime
    // later reads databases that were really built. The runner refers to the fixture, so the
    // inputs must not outlive the test.
    DesktopRegistration::Inputs InputsFor(const std::string& program)
    {
        // Only the tool runner is taken from the real inputs. Their folders are those of the user
        // running the tests and must not be written to.
        const DesktopRegistration::ToolRunner real = DesktopRegistration::ForThisProgram().RunTool;
        return DesktopRegistration::Inputs {program, home.Path("data"), home.Path("config"),
            [this, real](const std::vector<std::string>& arguments) {
                // The name is noted before the tool runs, so a tool that fails is still counted.
                tools.push_back(arguments.front());
                real(arguments);
            }};
    }

    std::string DesktopFile() const { return home.Path("data/applications/ziver-quorin.desktop"); }
    std::string MimeApps() const { return home.Path("config/mimeapps.list"); }
    std::string Thumbnailer() const { return home.Path("data/thumbnailers/ziver-quorin.thumbnailer"); }

    // What the desktop's generic backend answers, asked in the temporary XDG home.
    std::string XdgMime(const std::vector<std::string>& query) const
    {
        Orvane::Platform::ProgramRequest request;
        // The caller's words follow "query", for example "default" and a type, and the answer
        // comes back with its final line feed.
        request.Arguments = {"xdg-mime", "query"};
        request.Arguments.insert(request.Arguments.end(), query.begin(), query.end());
        // xdg-mime chooses its backend by the desktop variables; emptied, they keep the desktop of
        // the machine running the tests out of the answer.
        request.Environment = {{"XDG_DATA_HOME", home.Path("data")}, {"XDG_CONFIG_HOME", home.Path("config")},
            {"XDG_CURRENT_DESKTOP", ""}, {"DE", ""}};
        request.CaptureOutput = true;
        const Orvane::Platform::ProgramResult result = Orvane::Platform::RunProgram(request);
        // An EXPECT, because an ASSERT can't be used in a function that returns a value. The
        // tool's own error text is shown on failure.
        EXPECT_TRUE(result.Succeeded()) << result.Errors;
        return result.Output;
    }

    TempFolder home;
    // The tools' names in the order they ran. It keeps growing over several registrations, so a
    // test clears it before the one it wants to look at.
    std::vector<std::string> tools;
};

// Both fields are needed to notice a write: replacing a file by renaming gives a new inode, while
// writing in place keeps the inode and changes the time.
struct Stamp {
    ino_t inode;
    timespec modified;
};

std::map<std::string, Stamp> Stamps(const std::vector<std::string>& files)
{
    std::map<std::string, Stamp> stamps;
    for (const std::string& file : files) {
        // lstat stamps the entry itself, so a file exchanged for a link to the same content would
        // be noticed.
        struct stat entry {};
        EXPECT_EQ(::lstat(file.c_str(), &entry), 0) << file;
        stamps[file] = Stamp {entry.st_ino, entry.st_mtim};
    }
    return stamps;
}

// Expects both maps to come from the same list of files, since at() throws for a missing one. The
// nanoseconds matter because two registrations easily fall within one second.
bool Same(const std::map<std::string, Stamp>& a, const std::map<std::string, Stamp>& b)
{
    for (const auto& [file, stamp] : a) {
        const Stamp& other = b.at(file);
        if (stamp.inode != other.inode || stamp.modified.tv_sec != other.modified.tv_sec
            || stamp.modified.tv_nsec != other.modified.tv_nsec) {
            return false;
        }
    }
    return true;
}

TEST_F(DesktopRegistrationTest, FirstRegistrationIsWhatTheDesktopReads)
{
    const std::string program = Program("copy-a");
    ASSERT_EQ(DesktopRegistration::Register(InputsFor(program)), Outcome::Written);

    // Each database is rebuilt once, the types before the applications that refer to them.
    EXPECT_EQ(tools, (std::vector<std::string> {"update-mime-database", "update-desktop-database"}));
    // No icons lie beside this program, so the entry must not name one.
    EXPECT_EQ(TempFolder::Read(DesktopFile()), DesktopEntries::ApplicationEntry(program, std::nullopt));
    EXPECT_EQ(TempFolder::Read(MimeApps()),
        "[Default Applications]\napplication/x-ziver-quorin-document=ziver-quorin.desktop\n");
    // No thumbnailer lies beside the program either, and an entry for it would make the desktop
    // start a program that does not exist.
    EXPECT_EQ(TempFolder::Read(Thumbnailer()), "");

    // Both files hold the same content, so the name alone has to tell them apart. The upper-case
    // ending shows that letter case does not matter.
    const std::string label = home.Write("files/Коробка.OV", "{\"version\": 1}");
    const std::string sheet = home.Write("files/a.ovsheet", "{\"version\": 1}");
    EXPECT_EQ(XdgMime({"filetype", label}), "application/x-ziver-quorin-document\n");
    EXPECT_EQ(XdgMime({"filetype", sheet}), "application/x-ziver-quorin-sheet\n");
    EXPECT_EQ(XdgMime({"default", std::string(DesktopEntries::DocumentType)}), "ziver-quorin.desktop\n");
    // The sheet type is known to the desktop but gets no default application, in line with the
    // application entry, which leaves it out.
    EXPECT_EQ(XdgMime({"default", std::string(DesktopEntries::SheetType)}), "");
}

TEST_F(DesktopRegistrationTest, CurrentRegistrationWritesNothingAndRunsNoTool)
{
    const std::string program = Program("copy-a");
    // Present so that the thumbnailer entry is written as well and belongs to the files that must
    // stay untouched.
    home.Write("copy-a/ziver-quorin-thumbnailer", "thumbnailer");
    ASSERT_EQ(DesktopRegistration::Register(InputsFor(program)), Outcome::Written);
    const std::vector<std::string> files {
        home.Path("data/mime/packages/ziver-quorin.xml"), DesktopFile(), MimeApps(), Thumbnailer()};
    const auto before = Stamps(files);
    // Drops the two tools of the first registration, so the emptiness checked below speaks for the
    // second one.
    tools.clear();

    EXPECT_EQ(DesktopRegistration::Register(InputsFor(program)), Outcome::Current);
    EXPECT_TRUE(tools.empty());
    EXPECT_TRUE(Same(before, Stamps(files)));
}

TEST_F(DesktopRegistrationTest, MovedProgramRewritesWhereItIsRun)
{
    ASSERT_EQ(DesktopRegistration::Register(InputsFor(Program("copy-a"))), Outcome::Written);
    // The space and the dollar sign make the new path one that has to be quoted and escaped in the
    // Exec line.
    const std::string moved = Program("new place $HOME");
    home.Write("new place $HOME/ziver-quorin-thumbnailer", "thumbnailer");
    tools.clear();

    ASSERT_EQ(DesktopRegistration::Register(InputsFor(moved)), Outcome::Written);
    // A changed entry is enough to make both tools run again, although the types themselves are
    // the same as before.
    EXPECT_EQ(tools.size(), 2U);
    const std::string entry = TempFolder::Read(DesktopFile());
    // The four backslashes of this literal are two in the file: one that the dollar sign needs
    // inside quotes, doubled by the escaping of the value.
    EXPECT_NE(entry.find("Exec=\"" + home.Path("new place \\\\$HOME/ziver-quorin") + "\" %f\n"), std::string::npos)
        << entry;
    // The path goes in as it is, because the escaping is left to ThumbnailerEntry. The first copy
    // had no thumbnailer, so this entry is new and not a rewritten one.
    EXPECT_EQ(TempFolder::Read(Thumbnailer()),
        DesktopEntries::ThumbnailerEntry(home.Path("new place $HOME/ziver-quorin-thumbnailer")));
}

TEST_F(DesktopRegistrationTest, ShippedIconsGoIntoTheUsersHicolorThemeAndTheEntryNamesThem)
{
    const std::string program = Program("copy-a");
    // Two of the six possible icons. Those that are absent must be passed over without stopping
    // the registration.
    home.Write("copy-a/Resources/hicolor/48x48/apps/ziver-quorin.png", "png 48");
    home.Write("copy-a/Resources/hicolor/scalable/apps/ziver-quorin.svg", "<svg/>");
    ASSERT_EQ(DesktopRegistration::Register(InputsFor(program)), Outcome::Written);
    EXPECT_EQ(TempFolder::Read(home.Path("data/icons/hicolor/48x48/apps/ziver-quorin.png")), "png 48");
    EXPECT_EQ(TempFolder::Read(home.Path("data/icons/hicolor/scalable/apps/ziver-quorin.svg")), "<svg/>");
    EXPECT_FALSE(std::filesystem::exists(home.Path("data/icons/hicolor/16x16"))) << "only what is shipped";
    EXPECT_EQ(TempFolder::Read(DesktopFile()), DesktopEntries::ApplicationEntry(program, "ziver-quorin"));
    Orvane::Platform::ProgramRequest validate;
    validate.Arguments = {"desktop-file-validate", DesktopFile()};
    validate.CaptureOutput = true;
    const Orvane::Platform::ProgramResult validated = Orvane::Platform::RunProgram(validate);
    EXPECT_TRUE(validated.Succeeded());
    // The validator can print hints and still exit with success, so the exit code alone would not
    // reveal them.
    EXPECT_EQ(validated.Output + validated.Errors, "") << "no error and no hint of the desktop's own check";

    const std::vector<std::string> files {home.Path("data/icons/hicolor/48x48/apps/ziver-quorin.png"), DesktopFile()};
    const auto before = Stamps(files);
    tools.clear();
    // The icons take part in the comparison with what is already there, and unchanged ones must
    // not be copied again.
    EXPECT_EQ(DesktopRegistration::Register(InputsFor(program)), Outcome::Current);
    EXPECT_TRUE(Same(before, Stamps(files)));

    // A new build's icon replaces the old one.
    home.Write("copy-a/Resources/hicolor/48x48/apps/ziver-quorin.png", "png 48, redrawn");
    // Nothing but the bytes of one icon differs from the last registration, so the icons are
    // compared by content and not just looked for by name.
    EXPECT_EQ(DesktopRegistration::Register(InputsFor(program)), Outcome::Written);
    EXPECT_EQ(TempFolder::Read(home.Path("data/icons/hicolor/48x48/apps/ziver-quorin.png")), "png 48, redrawn");
}

// Width and height from a PNG's header chunk; none when the bytes are no PNG.
std::optional<std::pair<int, int>> PngSize(const std::string& bytes)
{
    // A PNG starts with 8 signature bytes, then the first chunk's length at 8 and its type at 12.
    // Width and height follow at 16 and 20, so 24 bytes are the least that can be read. The length
    // is tested first, which keeps the later reads inside the text.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    // Four bytes, the highest first: 00 00 01 00 gives 256. The cast is needed where char is
    // signed, since a byte from 0x80 up would otherwise count as negative.
    const auto number = [&bytes](std::size_t at) {
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            value = value * 256 + static_cast<unsigned char>(bytes[i]);
        }
        return value;
    };
    return std::pair {number(16), number(20)};
}

TEST(DesktopIcons, TheProgramShipsEveryIconFileAtItsSize)
{
    // The macro is a string literal from the build, joined with the path while compiling. This
    // test looks at the program's real output folder, not at a temporary one.
    const std::string shipped = ZQ_BIN_DIR "/Resources/hicolor/";
    for (const int size : DesktopEntries::IconSizes) {
        SCOPED_TRACE(size);
        // The size comes from the image's own header, so a picture of the wrong size in the right
        // folder is noticed. A missing or damaged file gives no size and can't equal the pair.
        EXPECT_EQ(PngSize(TempFolder::Read(shipped + DesktopEntries::IconFile(size))), std::pair(size, size));
    }
    const std::string svg = TempFolder::Read(shipped + "scalable/apps/ziver-quorin.svg");
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << svg.substr(0, 80);
    // Asks for at least one drawn path, so a bare svg element without a drawing does not pass.
    EXPECT_NE(svg.find("<path d=\"M"), std::string::npos);
}

TEST_F(DesktopRegistrationTest, OtherDefaultApplicationsAreKept)
{
    // Our key stands between two other entries and names an older copy, so the result shows both
    // that it is replaced and that it keeps its place.
    const std::string others = "# chosen by the user\n"
                               "[Added Associations]\n"
                               "text/plain=gedit.desktop;\n"
                               "\n"
                               "[Default Applications]\n"
                               "image/png=viewer.desktop\n"
                               "application/x-ziver-quorin-document=old-copy.desktop\n"
                               "text/html=browser.desktop\n";
    home.Write("config/mimeapps.list", others);
    // Gives the query at the end a real entry to find, with a command that exists on the system.
    home.Write("data/applications/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\nExec=sh %f\n");
    ASSERT_EQ(DesktopRegistration::Register(InputsFor(Program("copy-a"))), Outcome::Written);
    EXPECT_EQ(TempFolder::Read(MimeApps()),
        "# chosen by the user\n"
        "[Added Associations]\n"
        "text/plain=gedit.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "image/png=viewer.desktop\n"
        "application/x-ziver-quorin-document=ziver-quorin.desktop\n"
        "text/html=browser.desktop\n");
    EXPECT_EQ(XdgMime({"default", "image/png"}), "viewer.desktop\n");
}

TEST_F(DesktopRegistrationTest, LinkAtATargetIsRefusedWithoutWritingThroughIt)
{
    // The link's target is a valid list outside the config folder, so a registration that followed
    // the link would succeed and change it.
    const std::string elsewhere = home.Write("elsewhere/list", "[Default Applications]\n");
    home.Folder("config");
    home.Link("config/mimeapps.list", elsewhere);

    // Stopped tells this refusal apart from Skipped, where there was no program to register in the
    // first place.
    EXPECT_EQ(DesktopRegistration::Register(InputsFor(Program("copy-a"))), Outcome::Stopped);
    EXPECT_EQ(TempFolder::Read(elsewhere), "[Default Applications]\n");
    struct stat entry {};
    // The link must survive as a link. Renaming a new file over it would leave the target alone
    // but destroy what the user had set up.
    ASSERT_EQ(::lstat(MimeApps().c_str(), &entry), 0);
    EXPECT_TRUE(S_ISLNK(entry.st_mode));
    // After a refusal the databases are not rebuilt.
    EXPECT_TRUE(tools.empty());
}

TEST_F(DesktopRegistrationTest, UnknownProgramRegistersNothing)
{
    // An empty path means that the program's place is unknown. The registration ends before its
    // first write, since an entry without a program could start nothing.
    EXPECT_EQ(DesktopRegistration::Register(InputsFor("")), Outcome::Skipped);
    EXPECT_EQ(TempFolder::Read(DesktopFile()), "");
    EXPECT_TRUE(tools.empty());
}

}
