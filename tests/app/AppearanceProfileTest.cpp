// The appearance profile and the element catalogue on disk: strict loading with its refusals, the
// draft's save and discard, and the protection against outside changes, a second saver and a
// writer that dies midway.
#include "BoundWidget.h"

#include "appearance/elements/UiContracts.h"
#include "appearance/styles/AppearanceFiles.h"
#include "appearance/styles/AppearanceJson.h"
#include "appearance/styles/InterfaceStyles.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/PublicationException.h"
#include "documents/publication/RunningCopyGuard.h"
#include "platform/IoError.h"
#include "platform/files/LockFile.h"
#include "support/AtomicKill.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "toolkit/context/UiDispatcher.h"

#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Named, not anonymous: the app's tests are compiled in batches.
namespace AppearanceProfileTest {

using namespace Tamsel;
using Orvane::Core::Json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace ChildProcess = TestSupport::ChildProcess;

// A value's key has five fields divided by bars: theme, element id, part, state and property.
// Loading refuses a key of four fields or a theme in lower case. A group's value puts "@" and the
// group id in the place of the element.
const std::string RedPanelBacking = "Dark|editor.panel|backing|normal|color";
const std::string Gap = "Dark|editor.body|layout|normal|gap";
// Thirty-two hex digits in mixed case. The accepted group rows below rely on this form being a
// valid id, while "g1" is refused.
const std::string Group = "0123456789abcdef0123456789ABCDEF";
// Expected twice: as the whole refusal when files changed behind a service, and as the tail of the
// message when a roll-back meets such a change.
const std::string OutsideChange = "Оформление изменено снаружи. Перезагрузите его после разрешения черновика.";
const std::string DamagedKept =
    "Повреждённый профиль сохранён. Для замены подтвердите сброс всего оформления или восстановление.";

// The window is the id up to its first dot, so "editor.panel" belongs to "editor"; an id without a
// dot is its own window. An empty part list means the family's standard contract, so this helper
// cannot ask for an element without parts. The test that needs one erases the key from the JSON
// instead.
UiDescriptor Element(const std::string& id, const std::string& family, std::vector<PartContract> parts = {})
{
    UiDescriptor element;
    element.Id = id;
    element.Window = id.substr(0, id.find('.'));
    element.Name = id;
    element.Family = family;
    element.Parts = parts.empty() ? UiContracts::For(family) : std::move(parts);
    return element;
}

// Starts from an explicit array so that an empty list gives "[]" and not null. Nothing is checked
// here, so a list with the same element twice goes through, which the tests of repeated ids need.
std::string CatalogueText(const std::vector<UiDescriptor>& elements)
{
    Json array = Json::array();
    for (const UiDescriptor& element : elements) {
        array.push_back(AppearanceJson::Write(element));
    }
    return array.dump();
}

// What the profile's tests style: a panel, a panel with paddings, a caption and a button.
const std::vector<UiDescriptor>& Known()
{
    // Built on the first call and shared afterwards. The order matters: several tests take the
    // first element and expect editor.panel. The body panel is there for its layout gap, which the
    // Gap key names.
    static const std::vector<UiDescriptor> elements = {Element("editor.panel", "panel"),
        Element("editor.body", "panel", UiContracts::For("panel", false, false, true)),
        Element("editor.caption", "caption"), Element("editor.button", "button")};
    return elements;
}

// Both arguments are pasted in as they are. The value must be JSON text, so a row can pass null or
// a malformed object, and the key must hold no quotes. Schema is left out, which loading accepts.
std::string Values(const std::string& key, const std::string& value)
{
    return R"({"Values":{")" + key + R"(":)" + value + "}}";
}

// Makes one group, stored under its own id, and puts one element into it for the dark theme. The
// family belongs to the group, not to the member, so asking for "button" with "editor.caption"
// gives a mismatched pair. The name is pasted without escaping.
std::string GroupOf(const std::string& family, const std::string& name, const std::string& member)
{
    return R"({"Groups":{")" + Group + R"(":{"Id":")" + Group + R"(","Name":")" + name + R"(","Family":")" + family
        + R"("}},"Membership":{"Dark|)" + member + R"(":")" + Group + R"("}})";
}

// The message of the invalid-data error that refused the save; empty when it saved.
std::string Refusal(InterfaceStyles& styles)
{
    // Other exception types are let through, so a save that fails for another reason ends the test
    // with an error instead of passing as an empty refusal.
    try {
        styles.Save();
    } catch (const InvalidDataError& failure) {
        return failure.what();
    }
    return {};
}

// An observer of the atomic writes for the test's lifetime.
struct Probe {
    // The observer is shared by all writes of the process, and the tests' lambdas capture locals
    // by reference. The destructor puts an empty observer back, so a later save cannot call into a
    // scope that has ended. Keep the object in a block when the test saves again afterwards.
    explicit Probe(PersistenceProbe::Observer observer) { PersistenceProbe::Observe(std::move(observer)); }
    ~Probe() { PersistenceProbe::Observe({}); }
};

// Every test gets a fresh folder, as the framework makes a new fixture object for each. The
// profile lies in a subfolder that does not exist at first, and its companions share its full name
// plus a suffix: .catalogue, .lock, .last-valid or .rejected. Services made in a test body are
// destroyed before the members they were built with.
class AppearanceProfile : public ::testing::Test {
protected:
    std::string Profile() const { return folder.Path("profile/interface-style.json"); }
    std::string Companion(const std::string& suffix) const { return Profile() + suffix; }
    void WriteProfile(const std::string& text) const { folder.Write("profile/interface-style.json", text); }
    void WriteCatalogue(const std::string& text) const { folder.Write("profile/interface-style.json.catalogue", text); }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    // Each call makes a new service that reads the files as they are at that moment. A second call
    // in a test therefore stands for a restart or another copy, and shows what really reached the
    // disk.
    std::unique_ptr<InterfaceStyles> Load() { return std::make_unique<InterfaceStyles>(dispatcher, defaults, Profile()); }
    // A service over the known catalogue with the saved profile holding `value` under `key`.
    std::unique_ptr<InterfaceStyles> SavedWith(const std::string& key, const PaintValue& value)
    {
        // The catalogue has to be there before the service is built, because a draft value is
        // refused at saving when its element is unknown. An existing catalogue is left alone.
        if (!Exists(Companion(".catalogue"))) {
            WriteCatalogue(CatalogueText(Known()));
        }
        auto styles = Load();
        styles->EditDraft().Values[key] = value;
        styles->Save();
        return styles;
    }

    TempFolder folder;
    BoundWidget::ChosenDefaults defaults;
    UiDispatcher dispatcher;
};

// A missing profile and a missing catalogue are no error, unlike damaged ones: loading gives the
// defaults and an empty catalogue.
TEST_F(AppearanceProfile, WithoutFilesTheProfilesAreTheDefaults)
{
    const auto styles = Load();
    EXPECT_EQ(styles->LoadError(), std::nullopt);
    EXPECT_EQ(styles->Saved(), InterfaceProfile());
    EXPECT_EQ(styles->Draft(), InterfaceProfile());
    EXPECT_FALSE(styles->Dirty());
    EXPECT_TRUE(styles->Catalogue().empty());
    EXPECT_EQ(styles->ProfilePath(), Profile());

    // The folder is made by the first save.
    styles->EditDraft().LocatorEnabled = false;
    // The empty catalogue does not stop this save, since the locator switch names no element. The
    // next line reads it back through a new service, and false differs from the default of true.
    styles->Save();
    EXPECT_EQ(Load()->Saved().LocatorEnabled, false);
}

// Each row puts a profile, a catalogue or both into its own folder, builds a service over them and
// compares the load error word for word. Rows without an error mark the accepted side of a rule,
// often right next to the refused one, such as a group name of 100 characters against 101.
TEST_F(AppearanceProfile, LoadingRefusesWhatTheFilesMayNotHold)
{
    const std::string red = R"({"Rgba":[1,0,0,1]})";
    Json repeated = AppearanceJson::Write(Known()[0]);
    // Position 1 is just after the opening brace, so the text holds Name twice, the original one
    // later. It is made by editing the string because a JSON object in memory keeps one value per
    // key. In the catalogue a repeated key is accepted, while in the profile it is an error.
    const std::string repeatedName = "[" + repeated.dump().insert(1, R"("Name":"первое",)") + "]";
    Json foreign = AppearanceJson::Write(Element("editor.backdrop", "panel"));
    // Gives the panel's color a hover state that its family's contract does not list. Everything
    // else stays valid, so the refusal can come from the states alone.
    foreign["Parts"][0]["Properties"]["color"] = {"normal", "hover"};
    Json backdrop = foreign;
    // The role is what lets a panel have the inactive state. This row must load, which shows the
    // contract check makes an exception for it and does not simply refuse any change of states.
    backdrop["Role"] = "titleBackdrop";
    backdrop["Parts"][0]["Properties"]["color"] = {"normal", "inactive"};
    Json unnamed = AppearanceJson::Write(Known()[0]);
    unnamed.erase("Parts");
    Json extra = AppearanceJson::Write(Known()[0]);
    extra["Extra"] = 1;
    Json outside = AppearanceJson::Write(Known()[0]);
    // The id now starts with "home" while Window still says "editor".
    outside["Id"] = "home.panel";
    // Three nested levels (the root, "Values", the value) and "Rgba" with the arrays inside it.
    const auto nested = [](int depth) {
        // With a depth of 32 there are 29 arrays inside the three outer levels. That passes the
        // parser and is refused later as a bad value; 33 goes past the parser's own limit. The
        // depth must be at least 3, or the bracket count turns negative and becomes a huge size.
        return Values(RedPanelBacking, R"({"Rgba":)" + std::string(depth - 3, '[') + std::string(depth - 3, ']') + "}");
    };

    // An absent profile means no such file, an absent catalogue means the known one is written,
    // and an absent error means the load must succeed.
    struct Row {
        const char* name;
        std::optional<std::string> profile;
        std::optional<std::string> catalogue;
        std::optional<std::string> error;
    };
    const Row rows[] = {
        {"a value of a known element", Values(RedPanelBacking, red), std::nullopt, std::nullopt},
        {"json null", "null", std::nullopt, "Пустой профиль."},
        {"schema 2", R"({"Schema":2})", std::nullopt,
            "Несовместимая версия или превышен лимит профиля; исходный файл сохранён."},
        {"schema as text", R"({"Schema":"1"})", std::nullopt, "Некорректное поле профиля: Schema."},
        {"unknown key", R"({"Schema":1,"Extra":true})", std::nullopt, "Неизвестное поле профиля: Extra."},
        {"unknown key of a value", Values(RedPanelBacking, R"({"Rgba":[1,0,0,1],"Alpha":1})"), std::nullopt,
            "Некорректное значение оформления."},
        {"repeated key deep inside", Values(RedPanelBacking, R"({"Flag":true,"Flag":false})"), std::nullopt, "Повторное поле профиля."},
        {"null values", R"({"Values":null})", std::nullopt, "Некорректное поле профиля: Values."},
        {"null value", Values(RedPanelBacking, "null"), std::nullopt, "Некорректное поле профиля: Values."},
        {"null palette", R"({"SavedColors":null})", std::nullopt, "Некорректная палитра."},
        {"32 levels", nested(32), std::nullopt, "Некорректное значение оформления."},
        {"key of four fields", Values("Dark|editor.panel|backing|color", red), std::nullopt, "Некорректный ключ профиля."},
        {"theme in lower case", Values("dark|editor.panel|backing|normal|color", red), std::nullopt,
            "Некорректный ключ профиля."},
        {"element not in the catalogue", Values("Dark|editor.gone|backing|normal|color", red), std::nullopt,
            "Неизвестная цель или свойство: editor.gone"},
        {"state the element does not have", Values("Dark|editor.panel|backing|hover|color", red), std::nullopt,
            "Неизвестная цель или свойство: editor.panel"},
        {"three channels", Values(RedPanelBacking, R"({"Rgba":[1,0,0]})"), std::nullopt, "Каналы RGBA: 0–1."},
        {"size out of range", Values("Dark|editor.caption|font|normal|size", R"({"Number":0.5})"), std::nullopt,
            "Допустимо 1–200."},
        {"caption in a row caption group", GroupOf("rowCaption", "Подписи", "editor.caption"), std::nullopt, std::nullopt},
        {"caption in a button group", GroupOf("button", "Кнопки", "editor.caption"), std::nullopt,
            "Несовместимый участник группы."},
        {"group name of 100 characters", GroupOf("caption", std::string(100, 'x'), "editor.caption"), std::nullopt,
            std::nullopt},
        {"group name of 101 characters", GroupOf("caption", std::string(101, 'x'), "editor.caption"), std::nullopt,
            "Некорректное описание группы."},
        {"blank group name", GroupOf("caption", "  ", "editor.caption"), std::nullopt, "Некорректное описание группы."},
        {"group key not a guid",
            R"({"Groups":{"g1":{"Id":"g1","Name":"Группа","Family":"caption"}}})", std::nullopt,
            "Некорректное описание группы."},
        {"membership of another theme name", R"({"Membership":{"dark|editor.caption":")" + Group + R"("}})",
            std::nullopt, "Некорректный состав группы."},
        {"value of a missing group", Values("Dark|@" + Group + "|text|normal|color", red), std::nullopt,
            "Группа профиля отсутствует."},
        {"group value its family lacks",
            R"({"Groups":{")" + Group + R"(":{"Id":")" + Group + R"(","Name":"Г","Family":"caption"}},)"
                + R"("Values":{"Dark|@)" + Group + R"(|backing|normal|color":)" + red + "}}",
            std::nullopt, "Неизвестное свойство группы."},
        {"catalogue: json null", std::nullopt, "null", std::nullopt},
        {"catalogue: a key repeated, the last stands", std::nullopt, repeatedName, std::nullopt},
        {"catalogue: one id twice", std::nullopt, CatalogueText({Known()[0], Known()[0]}), "Повторная цель в каталоге."},
        {"catalogue: id outside its window", std::nullopt, "[" + outside.dump() + "]",
            "Несовместимая цель каталога."},
        {"catalogue: unknown family", std::nullopt, CatalogueText({Element("editor.x", "slider")}),
            "Несовместимая цель каталога."},
        {"catalogue: a state outside the contract", std::nullopt, "[" + foreign.dump() + "]",
            "Несовместимые свойства каталога."},
        {"catalogue: an inactive title backdrop", std::nullopt, "[" + backdrop.dump() + "]", std::nullopt},
        {"catalogue: no parts", std::nullopt, "[" + unnamed.dump() + "]", "Некорректное поле каталога: Parts."},
        {"catalogue: unknown key", std::nullopt, "[" + extra.dump() + "]", "Неизвестное поле каталога: Extra."},
        {"catalogue: not a list", std::nullopt, "{}", "Некорректный каталог."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A folder per row, so no file of one row can be seen by the next.
        TempFolder files;
        const std::string profile = files.Path("interface-style.json");
        if (row.profile) {
            files.Write("interface-style.json", *row.profile);
        }
        files.Write("interface-style.json.catalogue", row.catalogue.value_or(CatalogueText(Known())));
        InterfaceStyles styles(dispatcher, defaults, profile);
        // Both sides are optional, so an unexpected error, a missing one and a different text all
        // fail here.
        EXPECT_EQ(styles.LoadError(), row.error);
        // A refused file must not leave half of its content behind: both profiles stay at their
        // defaults and nothing counts as an unsaved change. After a good load the draft starts
        // equal to the saved profile.
        if (row.error) {
            EXPECT_EQ(styles.Saved(), InterfaceProfile());
            EXPECT_EQ(styles.Draft(), InterfaceProfile());
            EXPECT_FALSE(styles.Dirty());
        } else {
            EXPECT_EQ(styles.Draft(), styles.Saved());
        }
    }

    // Kept out of the table because this message comes with the parser's own wording, so just a
    // part of it is matched. Falling back to an empty text makes a missing error fail the match.
    WriteProfile(nested(33));
    EXPECT_THAT(Load()->LoadError().value_or(""), HasSubstr("depth of 32"));
}

TEST_F(AppearanceProfile, FilesOverFourMebibytesAreRefusedAndOneOfExactlyThatSizeLoads)
{
    constexpr std::size_t limit = AppearanceFiles::ByteLimit;
    const std::string emptyValues = R"({"Values":{}})";
    // Trailing spaces are legal in JSON, so they set the size without changing the content. The
    // text itself takes 13 bytes and the spaces fill the rest up to exactly the limit; the next
    // write adds one more.
    WriteProfile(emptyValues + std::string(limit - emptyValues.size(), ' '));
    EXPECT_EQ(Load()->LoadError(), std::nullopt);

    WriteProfile(emptyValues + std::string(limit - emptyValues.size() + 1, ' '));
    EXPECT_EQ(Load()->LoadError(), "Профиль превышает 4 МиБ; файл сохранён.");

    std::filesystem::remove(Profile());
    // Two brackets and limit - 1 spaces make one byte over the limit. The profile is removed
    // first, since it is still too large and would give its own error.
    WriteCatalogue("[]" + std::string(limit - 1, ' '));
    EXPECT_EQ(Load()->LoadError(), "Сохранённый каталог превышает 4 МиБ.");

    std::filesystem::remove(Companion(".catalogue"));
    // A folder under the profile's name must be told apart from a missing profile, which would
    // load as defaults. The oversized catalogue is removed beforehand so that it cannot cause the
    // error.
    folder.Folder("profile/interface-style.json");
    EXPECT_EQ(Load()->LoadError(), "Вместо профиля обнаружена папка.");
}

TEST_F(AppearanceProfile, ReadingAloneLeavesTheTargetChecksToLoading)
{
    WriteCatalogue(CatalogueText(Known()));
    WriteProfile(Values("Dark|editor.gone|backing|normal|color", R"({"Rgba":[1,0,0,1]})"));
    EXPECT_EQ(Load()->LoadError(), "Неизвестная цель или свойство: editor.gone");
    // The same file that loading has just refused is read here with its one value. This reader
    // gets no catalogue, so it can check the form of a key but not whether the element exists.
    EXPECT_EQ(AppearanceFiles::ReadProfile(Profile()).Values.size(), 1u);
}

TEST_F(AppearanceProfile, TheCatalogueKeepsWhatWasReadBeforeARefusalAndServiceElementsTakeTheCurrentContract)
{
    // Written with the first part of the service contract alone, yet expected back with the whole
    // contract. For this family the stored parts are replaced by the current ones when the
    // catalogue is read.
    UiDescriptor canvas = Element("editor.canvas", "service", {UiContracts::For("service")[0]});
    // The order carries the test: the repeat comes third, so the canvas and the first panel have
    // already been taken in when the error is found.
    WriteCatalogue(CatalogueText({canvas, Known()[0], Known()[0]}));
    const auto styles = Load();
    EXPECT_EQ(styles->LoadError(), "Повторная цель в каталоге.");
    // Both lookups are asserted, because the entry is dereferenced below and a null pointer would
    // crash the whole test program.
    ASSERT_NE(styles->CatalogueEntry("editor.panel"), nullptr);
    ASSERT_NE(styles->CatalogueEntry("editor.canvas"), nullptr);
    EXPECT_EQ(styles->CatalogueEntry("editor.canvas")->Parts, UiContracts::For("service"));
}

TEST_F(AppearanceProfile, ASaveWritesTheProfileAndTheCatalogueAndKeepsThePreviousProfile)
{
    WriteCatalogue(CatalogueText(Known()));
    const auto styles = Load();
    int contextChanges = 0;
    styles->ContextChanged.Subscribe([&] { ++contextChanges; });
    std::vector<std::string> reasons;
    styles->PickerTerminated = [&](const PickerTerminal& end) { reasons.push_back(end.Reason); };
    // A running picker is needed for the save to have one to end; the reason it reports must be
    // "saved".
    styles->StartPicker();

    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({1, 0, 0, 1});
    EXPECT_TRUE(styles->Dirty());
    // Taken after the edit and right before the save, so the step of one counts the save alone.
    const std::int64_t epoch = styles->Epoch();
    styles->Save();
    EXPECT_FALSE(styles->Dirty());
    EXPECT_EQ(styles->Saved(), styles->Draft());
    EXPECT_EQ(styles->Epoch(), epoch + 1);
    EXPECT_EQ(contextChanges, 1);
    EXPECT_EQ(reasons, std::vector<std::string> {"saved"});
    EXPECT_EQ(styles->RecoveryWarning(), std::nullopt);
    // The first save ever leaves no previous version; the lock file stays.
    EXPECT_FALSE(Exists(Companion(".last-valid")));
    EXPECT_TRUE(Exists(Companion(".lock")));
    const std::string first = TempFolder::Read(Profile());
    EXPECT_EQ(first, AppearanceFiles::ProfileText(styles->Saved()));

    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 0, 1, 1});
    styles->Save();
    // The previous version must equal, byte for byte, the file as it was read before this second
    // save.
    EXPECT_EQ(TempFolder::Read(Companion(".last-valid")), first);

    const auto reloaded = Load();
    EXPECT_EQ(reloaded->LoadError(), std::nullopt);
    EXPECT_EQ(reloaded->Saved(), styles->Saved());
    EXPECT_EQ(reloaded->Catalogue().size(), Known().size());
    // A save over what this copy wrote itself needs no reload.
    styles->EditDraft().Values.erase(RedPanelBacking);
    styles->Save();
    // This is the third save. The service reloaded above was built after the second one and still
    // holds that version, so it serves as the expected previous profile.
    EXPECT_EQ(TempFolder::Read(Companion(".last-valid")), AppearanceFiles::ProfileText(reloaded->Saved()));
}

TEST_F(AppearanceProfile, ADiscardRestoresTheSavedProfileAndReappliesWhatChanged)
{
    const auto styles = SavedWith(RedPanelBacking, PaintValue::Color({1, 0, 0, 1}));
    int contextChanges = 0;
    // Subscribed after the helper's own save, which would otherwise be counted as well.
    styles->ContextChanged.Subscribe([&] { ++contextChanges; });
    std::vector<std::string> metrics;
    // Each call overwrites the list, so the check below sees the last set of ids that was applied.
    styles->MetricsApplied.Subscribe([&](const std::vector<std::string>& ids) { metrics = ids; });
    bool painted = false;
    styles->PaintApplied.Subscribe([&] { painted = true; });
    std::vector<std::string> reasons;
    styles->PickerTerminated = [&](const PickerTerminal& end) { reasons.push_back(end.Reason); };
    styles->StartPicker();

    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 1, 0, 1});
    // Of the two edits just the gap changes a size. That is why editor.body is the one id expected
    // in the metrics, while the panel's colour shows up as painting.
    styles->EditDraft().Values[Gap] = PaintValue::Num(4);
    const std::int64_t epoch = styles->Epoch();
    styles->Discard();
    EXPECT_EQ(styles->Draft(), styles->Saved());
    EXPECT_FALSE(styles->Dirty());
    EXPECT_EQ(styles->Epoch(), epoch + 1);
    EXPECT_EQ(contextChanges, 1);
    EXPECT_EQ(reasons, std::vector<std::string> {"discard"});
    // The reapplying may finish after Discard returns, so the wait runs the event loop for up to
    // two seconds. The metrics are compared after it for the same reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }, 2000));
    EXPECT_EQ(metrics, std::vector<std::string> {"editor.body"});
}

TEST_F(AppearanceProfile, ARefusedDraftWritesNothing)
{
    WriteCatalogue(CatalogueText(Known()));
    const std::string catalogue = TempFolder::Read(Companion(".catalogue"));
    const auto styles = Load();
    struct Row {
        const char* name;
        std::string key;
        PaintValue value;
        std::string error;
    };
    // Each row breaks one rule: a colour without alpha, an element missing from the catalogue, and
    // 2.5, which lies within 0–64 but is not a whole step.
    const Row rows[] = {
        {"three channels", RedPanelBacking, PaintValue::Color({1, 0, 0}), "Каналы RGBA: 0–1."},
        {"unknown element", "Dark|editor.gone|backing|normal|color", PaintValue::Color({1, 0, 0, 1}),
            "Неизвестная цель или свойство: editor.gone"},
        {"a fraction of padding", Gap, PaintValue::Num(2.5), "Допустимо 0–64, шаг 1 DIP."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Assigning the whole map drops the bad value of the row before. One service serves all
        // rows, so this also shows that a refusal does not hinder later attempts.
        styles->EditDraft().Values = {{row.key, row.value}};
        // A copy taken before the attempt, to show that a refused save neither repairs nor drops
        // what the user has entered.
        const InterfaceProfile draft = styles->Draft();
        EXPECT_EQ(Refusal(*styles), row.error);
        EXPECT_FALSE(Exists(Profile()));
        EXPECT_EQ(TempFolder::Read(Companion(".catalogue")), catalogue);
        EXPECT_EQ(styles->Draft(), draft);
        EXPECT_EQ(styles->Saved(), InterfaceProfile());
    }
}

TEST_F(AppearanceProfile, ASaveAfterAnOutsideChangeOfAnyFileIsRefused)
{
    for (const std::string suffix : {"", ".catalogue", ".last-valid"}) {
        SCOPED_TRACE("changed: interface-style.json" + suffix);
        TempFolder files;
        const std::string profile = files.Path("interface-style.json");
        files.Write("interface-style.json.catalogue", CatalogueText(Known()));
        {
            // A first save gives the profile and the catalogue but no .last-valid. In the last
            // round the outside write therefore creates that file, while in the other two it
            // replaces one.
            InterfaceStyles first(dispatcher, defaults, profile);
            first.EditDraft().Values[RedPanelBacking] = PaintValue::Color({1, 0, 0, 1});
            first.Save();
        }
        // The service has to be built before the outside write, so that what it knows of the files
        // is out of date when it saves.
        InterfaceStyles styles(dispatcher, defaults, profile);
        ASSERT_EQ(styles.LoadError(), std::nullopt);
        // A missing file that appears counts as a change as well.
        files.Write("interface-style.json" + suffix, suffix == ".catalogue" ? "[]" : R"({"Values":{}})");
        // Both texts are read after the outside write, so the comparisons show that the refused
        // save left the other party's content in place.
        const std::string before = TempFolder::Read(profile);
        const std::string catalogue = TempFolder::Read(profile + ".catalogue");

        styles.EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 0, 1, 1});
        EXPECT_EQ(Refusal(styles), OutsideChange);
        EXPECT_EQ(TempFolder::Read(profile), before);
        EXPECT_EQ(TempFolder::Read(profile + ".catalogue"), catalogue);
        EXPECT_TRUE(styles.Dirty());
    }
}

TEST_F(AppearanceProfile, AnotherHolderOfTheLockKeepsASaveOut)
{
    WriteCatalogue(CatalogueText(Known()));
    const auto styles = Load();
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({1, 0, 0, 1});
    // The lock is taken in a child process, as a second running copy would do. Pausing inside the
    // lambda keeps the lock object alive until Finish lets the child go on and leave the scope.
    ChildProcess::Paused holder([&](const std::function<void()>& pause) {
        const auto lock = Orvane::Platform::LockFile::Hold(Companion(".lock"), Orvane::Platform::LockFile::Removal::Keep);
        pause();
    });
    // Without this wait the save could run before the child has the lock, and succeed.
    ASSERT_TRUE(holder.WaitUntilReached());
    EXPECT_EQ(Refusal(*styles), std::string(RunningCopyGuard::AlreadyOpenMessage));
    EXPECT_FALSE(Exists(Profile()));
    EXPECT_TRUE(styles->Dirty());
    // The child must have ended before the next save. Its lock file stays on disk, so the save
    // that follows shows that the lock itself keeps others out, not the presence of the file.
    ASSERT_EQ(holder.Finish(), ChildProcess::Succeeded);
    styles->Save();
    EXPECT_FALSE(styles->Dirty());
}

TEST_F(AppearanceProfile, ADamagedProfileIsReplacedOnlyWhenConfirmedAndIsSetAsideFirst)
{
    WriteCatalogue(CatalogueText(Known()));
    WriteProfile("null");
    const auto styles = Load();
    ASSERT_EQ(styles->LoadError(), "Пустой профиль.");
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({1, 0, 0, 1});
    // The draft can be edited over a damaged profile, but saving needs an explicit confirmation.
    // Until then the damaged file keeps its content, so the user can still recover it.
    EXPECT_EQ(Refusal(*styles), DamagedKept);
    EXPECT_EQ(TempFolder::Read(Profile()), "null");

    styles->SetReplaceConfirmed(true);
    EXPECT_TRUE(styles->Dirty());
    styles->Save();
    // The rejected copy holds the old bytes exactly, not a cleaned or rewritten form.
    EXPECT_EQ(TempFolder::Read(Companion(".rejected")), "null");
    EXPECT_EQ(TempFolder::Read(Profile()), AppearanceFiles::ProfileText(styles->Draft()));
    EXPECT_EQ(styles->LoadError(), std::nullopt);
    // One save uses the confirmation up, so a later damaged profile needs a new one.
    EXPECT_FALSE(styles->ReplaceConfirmed());
    EXPECT_FALSE(styles->Dirty());
    // A damaged profile is no previous version.
    EXPECT_FALSE(Exists(Companion(".last-valid")));
}

TEST_F(AppearanceProfile, AnEarlierRejectedProfileBlocksTheReplacementAndNothingIsWritten)
{
    WriteProfile("null");
    // The name for the set-aside copy is already taken. The older copy may be the user's last
    // chance of recovery, so the save is refused instead of overwriting it.
    folder.Write("profile/interface-style.json.rejected", "older");
    const auto styles = Load();
    styles->SetReplaceConfirmed(true);
    EXPECT_THROW(styles->Save(), InvalidDataError);
    EXPECT_EQ(TempFolder::Read(Profile()), "null");
    EXPECT_EQ(TempFolder::Read(Companion(".rejected")), "older");
    // There was no catalogue at the start, so its absence shows that the refusal comes before the
    // first write. The load error stays too, as the profile is still damaged.
    EXPECT_FALSE(Exists(Companion(".catalogue")));
    EXPECT_TRUE(styles->LoadError().has_value());
}

TEST_F(AppearanceProfile, AProfileTooLargeToLoadCanStillBeSetAside)
{
    // Two braces and limit + 10 spaces make 12 bytes over the limit. The size check refuses to
    // load the file, but setting it aside must still carry over every byte, which the comparison
    // with .rejected shows.
    const std::string huge = "{" + std::string(AppearanceFiles::ByteLimit + 10, ' ') + "}";
    WriteProfile(huge);
    const auto styles = Load();
    ASSERT_EQ(styles->LoadError(), "Профиль превышает 4 МиБ; файл сохранён.");
    styles->SetReplaceConfirmed(true);
    styles->Save();
    EXPECT_EQ(TempFolder::Read(Companion(".rejected")), huge);
    EXPECT_EQ(Load()->LoadError(), std::nullopt);
}

TEST_F(AppearanceProfile, AFailedWriteRestoresTheCatalogueAndRemovesTheRejectedCopy)
{
    struct Row {
        const char* name;
        bool catalogueBefore;
        bool damaged;
    };
    const Row rows[] = {
        {"over an earlier catalogue", true, false},
        {"with no catalogue before", false, false},
        {"replacing a damaged profile", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder files;
        const std::string profile = files.Path("interface-style.json");
        // A single element is enough here, since the draft below changes just the locator switch
        // and names no element.
        const std::string oldCatalogue = CatalogueText({Known()[0]});
        if (row.catalogueBefore) {
            files.Write("interface-style.json.catalogue", oldCatalogue);
        }
        if (row.damaged) {
            files.Write("interface-style.json", "null");
        }
        InterfaceStyles styles(dispatcher, defaults, profile);
        styles.SetReplaceConfirmed(row.damaged);
        // No element needed: the catalogue may be missing.
        styles.EditDraft().LocatorEnabled = false;
        const std::int64_t epoch = styles.Epoch();
        {
            // The catalogue is written before the profile. Failing when the profile's temporary
            // file has been made, but not yet put in place, leaves a new catalogue that has to be
            // taken back. The target check lets the writes of the other files pass.
            const Probe probe([&](std::string_view step, const std::string& target) {
                if (step == "private.stage-created" && target == profile) {
                    throw std::runtime_error("disk full");
                }
            });
            EXPECT_THROW(styles.Save(), std::runtime_error);
        }
        EXPECT_EQ(TempFolder::Read(profile + ".catalogue"), row.catalogueBefore ? oldCatalogue : "");
        // Reading gives an empty text for a missing file too, so this line tells a removed
        // catalogue from an empty one.
        EXPECT_EQ(Exists(profile + ".catalogue"), row.catalogueBefore);
        EXPECT_EQ(TempFolder::Read(profile), row.damaged ? "null" : "");
        // A leftover copy would block every later replacement, as an earlier rejected file makes
        // the save refuse.
        EXPECT_FALSE(Exists(profile + ".rejected"));
        EXPECT_EQ(styles.Epoch(), epoch);
        EXPECT_TRUE(styles.Dirty());
        // Nothing is left in the way of the next attempt.
        styles.Save();
        EXPECT_EQ(TempFolder::Read(profile), AppearanceFiles::ProfileText(styles.Draft()));
    }
}

TEST_F(AppearanceProfile, AReplacementOfUnknownOutcomeIsPassedOnWithoutRollBack)
{
    WriteCatalogue(CatalogueText({Known()[0]}));
    const auto styles = Load();
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({1, 0, 0, 1});
    // Here the failure comes at the replacement itself and not at the temporary file. From then on
    // the service cannot know whether the new profile is in place, so restoring the old catalogue
    // might pair it with a new profile.
    const Probe probe([&](std::string_view step, const std::string& target) {
        if (step == "private.replace-enter" && target == Profile()) {
            throw std::runtime_error("lost");
        }
    });
    try {
        styles->Save();
        // Without this line a save that wrongly succeeds would skip the handler and pass
        // unnoticed.
        ADD_FAILURE() << "saved";
    } catch (const PublicationException& failure) {
        EXPECT_EQ(failure.State(), PublicationState::Uncertain);
    }
    // The catalogue must still be the one this save wrote, as nothing was rolled back.
    EXPECT_EQ(TempFolder::Read(Companion(".catalogue")), AppearanceFiles::CatalogueText(styles->Catalogue()));
}

TEST_F(AppearanceProfile, ARollBackThatFailsSaysWhatWasLeftAndCarriesTheFirstFailure)
{
    WriteCatalogue(CatalogueText(Known()));
    const auto styles = Load();
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({1, 0, 0, 1});
    const Probe probe([&](std::string_view step, const std::string& target) {
        if (step == "private.stage-created" && target == Profile()) {
            // Someone changes the new catalogue before it can be restored.
            folder.Write("profile/interface-style.json.catalogue", "[]");
            throw std::runtime_error("disk full");
        }
    });
    try {
        styles->Save();
        ADD_FAILURE() << "saved";
    } catch (const Orvane::Platform::IoError& failure) {
        EXPECT_EQ(failure.what(), "Сохранение отклонено; служебные файлы оставлены для восстановления: " + OutsideChange);
        try {
            // Does nothing when the exception carries no cause, and then the next line reports the
            // failure. The cause must be the first error, "disk full", so that the roll-back's
            // trouble does not hide why the save failed.
            std::rethrow_if_nested(failure);
            ADD_FAILURE() << "no cause";
        } catch (const std::runtime_error& cause) {
            EXPECT_STREQ(cause.what(), "disk full");
        }
    }
}

TEST_F(AppearanceProfile, WarningsAfterTheWriteNeverUndoTheSave)
{
    // The helper's save matters: the previous version is written from the second save on, so
    // without it the probe below would have nothing to interrupt.
    const auto styles = SavedWith(RedPanelBacking, PaintValue::Color({1, 0, 0, 1}));
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 0, 1, 1});
    // Subscribed after the first save, which would otherwise run into this handler already.
    styles->ContextChanged.Subscribe([] { throw std::runtime_error("panel gone"); });
    {
        const Probe probe([&](std::string_view step, const std::string& target) {
            if (step == "private.stage-created" && target == Companion(".last-valid")) {
                throw std::runtime_error("disk full");
            }
        });
        styles->Save();
    }
    // Both later steps fail and both are reported, in the order they ran and joined by a line
    // break. By then the profile is on disk, so neither may turn the save into an error.
    EXPECT_EQ(styles->RecoveryWarning(),
        "Текущий профиль сохранён, предыдущую версию сохранить не удалось: disk full\n"
        "Профиль сохранён; обновление окна не завершено: panel gone");
    EXPECT_FALSE(styles->Dirty());
    EXPECT_EQ(Load()->Saved(), styles->Saved());
    EXPECT_FALSE(Exists(Companion(".last-valid")));
}

TEST_F(AppearanceProfile, APreviousVersionWrittenDespiteAFailureDoesNotBlockTheNextSave)
{
    const auto styles = SavedWith(RedPanelBacking, PaintValue::Color({1, 0, 0, 1}));
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 0, 1, 1});
    {
        const Probe probe([&](std::string_view step, const std::string& target) {
            // At this step the new file is already in place, as the check for its existence below
            // confirms, although the write reports a failure.
            if (step == "private.replace-returned" && target == Companion(".last-valid")) {
                throw std::runtime_error("no answer");
            }
        });
        styles->Save();
    }
    ASSERT_TRUE(styles->RecoveryWarning().has_value());
    ASSERT_TRUE(Exists(Companion(".last-valid")));
    styles->EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 1, 0, 1});
    // An empty text means the save went through. The service must know the .last-valid file as its
    // own; if it still expected the file to be missing, it would report an outside change. A clean
    // save also clears the earlier warning.
    EXPECT_EQ(Refusal(*styles), "");
    EXPECT_EQ(styles->RecoveryWarning(), std::nullopt);
}

TEST_F(AppearanceProfile, AServiceWithoutAFileRefusesToSave)
{
    // Built without a path, the service has nowhere to write. That is a wrong call and not bad
    // data, so the error type differs from the other refusals.
    InterfaceStyles styles(dispatcher, defaults);
    EXPECT_EQ(styles.ProfilePath(), std::nullopt);
    EXPECT_THROW(styles.Save(), InvalidOperationError);
}

TEST_F(AppearanceProfile, ASaverKilledAtAnyStepLeavesTheOldProfileOrTheNewOneAndTheNextSaveWorks)
{
    const PaintValue oldRed = PaintValue::Color({1, 0, 0, 1});
    const PaintValue newRed = PaintValue::Color({0, 0, 1, 1});
    // Every file that a save replaces is combined with every step of the atomic write, each time
    // in a new folder.
    for (const std::string suffix : {".catalogue", "", ".last-valid"}) {
        for (const TestSupport::AtomicKillStep& step : TestSupport::AtomicKillSteps) {
            SCOPED_TRACE("interface-style.json" + suffix + " at " + step.Name);
            TempFolder files;
            const std::string profile = files.Path("interface-style.json");
            files.Write("interface-style.json.catalogue", CatalogueText(Known()));
            {
                // This first save is needed for the last round: a save without an earlier profile
                // writes no .last-valid, so the kill there would never be reached.
                InterfaceStyles first(dispatcher, defaults, profile);
                first.EditDraft().Values[RedPanelBacking] = oldRed;
                first.Save();
            }
            const int outcome = ChildProcess::Run([&] {
                InterfaceStyles styles(dispatcher, defaults, profile);
                styles.EditDraft().Values[RedPanelBacking] = newRed;
                // Set inside the child, so the parent's saves below are not affected. No guard
                // object is used because the process dies at the chosen step.
                PersistenceProbe::Observe([&](std::string_view reached, const std::string& target) {
                    if (reached == step.Name && target == profile + suffix) {
                        raise(SIGKILL);
                    }
                });
                styles.Save();
            });
            // Also shows that the step was reached for this file; otherwise the child would have
            // finished its save and ended normally.
            ASSERT_EQ(outcome, ChildProcess::Killed);

            InterfaceStyles after(dispatcher, defaults, profile);
            ASSERT_EQ(after.LoadError(), std::nullopt);
            // The files are written in the order catalogue, profile, previous version. Killed at
            // the catalogue, the old colour must be found; killed at .last-valid, the new one. For
            // the profile itself it depends on whether the step comes before or after the
            // replacement.
            const bool newInPlace = suffix == ".last-valid" || (suffix.empty() && step.NewInPlace);
            EXPECT_EQ(after.Saved().Values.at(RedPanelBacking), newInPlace ? newRed : oldRed);
            // A third colour, different from both others, so the final reload cannot match by a
            // leftover. The save must work without any cleaning up after the killed process, its
            // lock file and temporary files included.
            after.EditDraft().Values[RedPanelBacking] = PaintValue::Color({0, 1, 0, 1});
            after.Save();
            EXPECT_EQ(InterfaceStyles(dispatcher, defaults, profile).Saved(), after.Saved());
        }
    }
}

}
