/*
 * Checks a content library end to end, from JSON text in a temporary folder to the objects, or the
 * exact error message, that a load gives back. The small asset and component classes declare their
 * fields, and TestClasses registers them under the names that the "class" key of a file picks.
 * Each test writes its files first, then loads through the fixture's library, since a load follows
 * the references it meets and looks for the files they name. Failures arrive as ContentError and
 * are compared as text, so the wording and line numbers are part of what is checked. The later
 * tests copy templates into a running world and check the references inside each copy, scenes read
 * from files, and validation of the whole folder.
 */
#include "engine/content/content_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/test_world.h"
#include "engine/ui/sprite.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// Declared ahead of the other types, with the namespaces closed after it, because a specialization
// of engine::EnumNames cannot be written inside engine::testing and must be seen before a Siren
// field first uses it.
enum class Siren { Off, Blue, Red };

}  // namespace
}  // namespace engine::testing

// Gives the texts a file may use for a Siren. Without it a Mode field would have no names to match
// "Red" against.
template <>
struct engine::EnumNames<engine::testing::Siren> {
    using Siren = engine::testing::Siren;
    // The order here is also the order in the message for an unknown name: "Green" is answered
    // with "expected one of: Off, Blue, Red".
    static constexpr std::pair<Siren, std::string_view> entries[] = {
        {Siren::Off, "Off"}, {Siren::Blue, "Blue"}, {Siren::Red, "Red"}};
};

namespace engine::testing {
namespace {

// Stands in for the game's amounts: a type that reads itself from a text, ordered and made
// from a double, so that a range applies to it.
struct Amount {
    double value = 0;
    Amount() = default;
    // Explicit, so a plain number never turns into an Amount unnoticed; a range has to convert its
    // bound on purpose.
    explicit Amount(double v) : value(v) {}
    // Compares by value. The defaulted operator brings == with it, and it is what lets NonNegative
    // refuse the price "-1E+09".
    auto operator<=>(const Amount&) const = default;
    // Reads the whole text as one number or throws. The exception's text ends up behind the file,
    // class and field in the message, as in "field Price: '12abc' is not an amount".
    static Amount FromText(std::string_view text) {
        double v = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        // Two checks are needed: from_chars reports an error only when no number starts the text
        // or it does not fit a double. For "12abc" it succeeds with 12 and stops at 'a', so only
        // the comparison with the end refuses it.
        if (error != std::errc() || end != text.data() + text.size()) {
            throw std::invalid_argument("'" + std::string(text) + "' is not an amount");
        }
        return Amount(v);
    }
};

// A record nested in an asset rather than an asset of its own: it has no path and is stored by
// value. A field left out of the JSON keeps the default, which for Tint is expected to be white.
struct Star {
    int Count = 0;
    Color Tint;
    static void DeclareFields(FieldSet<Star>& f) {
        f.Add("Count", &Star::Count).Add("Tint", &Star::Tint);
    }
};

// Has one field for each kind of value the reader must handle, some with a range. Most cases of
// broken files aim at one of these fields, so a changed type or rule here changes the expected
// messages too.
class Config : public Asset {
public:
    bool Flag = false;
    int Count = 0;
    float Speed = 0;
    std::string Title;
    Siren Mode = Siren::Off;
    Vector2 Size;
    Vector3 Offset;
    Quaternion Turn;
    Color Tint;
    Amount Price;
    std::vector<int> Numbers;
    std::array<float, 3> Triple{};
    Star Best;
    std::vector<Star> Stars;
    // Points to another asset that the library shares between its users, so Config never deletes
    // it. It may lead back to this same object when files refer to each other in a cycle.
    Config* Next = nullptr;
    // Narrower than int on purpose: 255 is the last value that fits, and 256 has to be refused
    // instead of wrapping round to 0.
    std::uint8_t Small = 0;
    ContentFilePath Picture;
    float Share = 0;

    // A template, so that kinds of Config can declare these too.
    static void DeclareFields(auto& f) {
        // A rule on a vector or list applies to its parts, and the message gives the index: Size
        // [1, 0] fails at Size[1] because Positive excludes 0, and Numbers [3, 10] fails at
        // Numbers[1] because Between(1, 9) ends at 9.
        f.Add("Flag", &Config::Flag)
            .Add("Count", &Config::Count)
            .Add("Speed", &Config::Speed, NonNegative)
            .Add("Title", &Config::Title)
            .Add("Mode", &Config::Mode)
            .Add("Size", &Config::Size, Positive)
            .Add("Offset", &Config::Offset)
            .Add("Turn", &Config::Turn)
            .Add("Tint", &Config::Tint)
            .Add("Price", &Config::Price, NonNegative)
            .Add("Numbers", &Config::Numbers, Between(1, 9))
            .Add("Triple", &Config::Triple)
            .Add("Best", &Config::Best)
            .Add("Stars", &Config::Stars)
            .Add("Next", &Config::Next)
            .Add("Small", &Config::Small)
            .Add("Picture", &Config::Picture)
            .Add("Share", &Config::Share, Fraction);
    }
};

// Made with a name that must be given, and a file whose contents are checked.
class Poster : public Asset {
public:
    std::string Caption;
    ContentFilePath Picture;

    // Refuses a file by throwing. The text thrown is placed after the field and the quoted path,
    // giving "field Picture: 'Art/empty.svg': the file is empty".
    static void CheckPicture(const std::filesystem::path& file) {
        if (std::filesystem::file_size(file) == 0)
            throw std::runtime_error("the file is empty");
    }
    static void DeclareFields(auto& f) {
        // Required refuses three things, each with its own wording: a caption left out, one that
        // is null and one that is empty. Picture is not required, so a null there passes and the
        // missing Caption is what gets reported.
        f.Add("Caption", &Poster::Caption, Required)
            .Add("Picture", &Poster::Picture, FieldRule{.checkFile = CheckPicture});
    }
};

// A kind of a family: the file picks it, and it reads its base's fields too.
class SpecialConfig : public Config {
public:
    int Extra = 0;
    static void DeclareFields(auto& f) {
        // Without this call a SpecialConfig file could set only Extra, and "Count" would be
        // refused as an unknown field. The member pointers of Config work here because they apply
        // to a derived class as well.
        Config::DeclareFields(f);
        f.Add("Extra", &SpecialConfig::Extra);
    }
};

// Has no fields and is no Config, so it serves as the asset of the wrong type in lookups, folder
// listings and references.
class OtherAsset : public Asset {};

class Light : public Component {
public:
    float Period = 0;
    static void DeclareFields(FieldSet<Light>& f) { f.Add("Period", &Light::Period); }
};

// Carries the kinds of reference a component can hold: to a component, to an object, to a shared
// asset, to a template, and a list of references. The two flags are not declared as fields, so
// files cannot set them; only Awake does.
class Car : public Component {
public:
    float Speed = 0;
    Ref<Light> Beacon;
    Ref<GameObject> Body;
    Config* Settings = nullptr;
    TemplateRef<Light> Spare;
    std::vector<Ref<Light>> Lights;
    bool wiredAtAwake = false;
    bool awoke = false;

    static void DeclareFields(FieldSet<Car>& f) {
        f.Add("Speed", &Car::Speed)
            .Add("Beacon", &Car::Beacon)
            .Add("Body", &Car::Body)
            .Add("Settings", &Car::Settings)
            .Add("Spare", &Car::Spare)
            .Add("Lights", &Car::Lights);
    }

protected:
    // Records whether Beacon was already set when the component woke. Looking at Beacon after
    // Instantiate returns could not show this, because by then it is set whichever came first.
    void Awake() override {
        awoke = true;
        wiredAtAwake = static_cast<bool>(Beacon);
    }
};

// Built once, on the first call, and shared by the libraries of all the tests, which hold it by
// reference or copy from it. A class missing here would be reported as an unknown class. Sprite
// and AudioClip are the engine's own, registered so that their field rules and file checks are
// covered as well.
ClassRegistry& TestClasses() {
    static ClassRegistry registry = [] {
        ClassRegistry r;
        r.AddAsset<Config>("Config");
        r.AddAsset<SpecialConfig>("SpecialConfig");
        r.AddAsset<OtherAsset>("OtherAsset");
        r.AddAsset<Poster>("Poster");
        r.AddAsset<Sprite>("Sprite");
        r.AddAsset<AudioClip>("AudioClip");
        r.AddComponent<Light>("Light");
        r.AddComponent<Car>("Car");
        return r;
    }();
    return registry;
}

// A content folder of its own per test.
class Content : public ::testing::Test {
protected:
    // Runs after the members are built, so the library already exists when Resources is created
    // and must not need the folder in its constructor.
    Content() { std::filesystem::create_directories(root / "Resources"); }

    // The path starts at the content folder, not at Resources, so art, sounds and scenes can be
    // written beside it. Writing the same path again replaces the file, which the tables of broken
    // files depend on.
    void Write(const std::string& relative, std::string_view text) { folder.Write(relative, text); }

    // Returns the message of a ContentError. An exception of another type passes through and fails
    // the test, so a failure that reaches the caller in the wrong form is not mistaken for a
    // proper refusal. "(no error)" makes a load that wrongly succeeds show up as a text mismatch.
    std::string ErrorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(no error)";
    }

    // The order of these members matters: root is taken from folder, and library is given root, so
    // each needs the ones above it. Destruction runs the other way, with the library gone before
    // the world and the folder last.
    siren::testing::TempFolder folder{"siren-content"};
    const std::filesystem::path root = folder.Path();
    TestWorld world;
    ContentLibrary library{root, TestClasses()};
};

TEST_F(Content, ReadsEveryFieldKind) {
    Write("Resources/Configs/Full.json", R"({
  "class": "Config",
  "fields": {
    "Flag": true, "Count": -42, "Speed": 2.5, "Title": "Main \"station\"", "Mode": "Red",
    "Size": [1, 2], "Offset": [1, 2, 3], "Turn": [0, 90, 0], "Tint": "#FF8E17",
    "Price": "1500.5", "Numbers": [3, 1, 2], "Triple": [0.5, 1, 1.5],
    "Best": {"Count": 3, "Tint": [0, 0.5, 1]},
    "Stars": [{"Count": 1}, {"Count": 2, "Tint": "#00000080"}],
    "Next": "Configs/Plain", "Small": 255, "Picture": "Art/badge.svg"
  }
})");
    // Has no "fields" key, which is allowed and leaves the defaults. This file and the badge must
    // be written before Full is loaded, because the load follows Next and checks that the picture
    // exists.
    Write("Resources/Configs/Plain.json", R"({"class": "Config"})");
    Write("Art/badge.svg", "<svg/>");

    Config* c = library.Load<Config>("Configs/Full");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), "Full");
    EXPECT_EQ(c->Path(), "Configs/Full");
    EXPECT_TRUE(c->Flag);
    EXPECT_EQ(c->Count, -42);
    EXPECT_EQ(c->Speed, 2.5f);
    EXPECT_EQ(c->Title, "Main \"station\"");
    EXPECT_EQ(c->Mode, Siren::Red);
    EXPECT_EQ(c->Size, Vector2(1, 2));
    EXPECT_EQ(c->Offset, Vector3(1, 2, 3));
    // Compares the angle between the two turns instead of their four numbers, since rounding may
    // differ slightly and a quaternion and its negative are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(c->Turn, Quaternion::Euler(0, 90, 0)), 0, 1e-3);
    // "#FF8E17" has no alpha digits, so alpha is 1. Each pair of digits is divided by 255: 8E is
    // 142, giving 142 / 255 for green.
    EXPECT_EQ(c->Tint, Color(1, 0x8E / 255.0f, 0x17 / 255.0f, 1));
    EXPECT_EQ(c->Price.value, 1500.5);
    EXPECT_THAT(c->Numbers, ElementsAre(3, 1, 2));
    EXPECT_THAT(c->Triple, ElementsAre(0.5f, 1.0f, 1.5f));
    EXPECT_EQ(c->Best.Count, 3);
    EXPECT_EQ(c->Best.Tint, Color(0, 0.5f, 1, 1));
    ASSERT_EQ(c->Stars.size(), 2u);
    EXPECT_EQ(c->Stars[0].Tint, Color::White()) << "left out: the record's default";
    // With eight digits the last pair is alpha: 80 in hexadecimal is 128, so alpha is 128 / 255,
    // slightly more than one half.
    EXPECT_EQ(c->Stars[1].Tint, Color(0, 0, 0, 128 / 255.0f));
    EXPECT_EQ(c->Next, library.Load<Config>("Configs/Plain")) << "shared, loaded once";
    EXPECT_EQ(c->Small, 255);
    EXPECT_EQ(c->Picture, "Art/badge.svg");
    EXPECT_EQ(library.ContentFile(c->Picture), root / "Art/badge.svg");
    // Compares pointers: a second load of the same path must return the same object, or references
    // to a shared asset would drift apart.
    EXPECT_EQ(library.Load<Config>("Configs/Full"), c);
}

TEST_F(Content, TheFileChoosesTheKindOfAFamily) {
    Write("Resources/A.json", R"({"class": "SpecialConfig", "fields": {"Count": 2, "Extra": 7}})");
    Write("Resources/B.json", R"({"class": "Config", "fields": {"Next": "A"}})");
    // Asks for the base class, yet the object made must be of the class the file names. The cast
    // fails if the library builds a plain Config and drops the rest.
    auto* special = dynamic_cast<SpecialConfig*>(library.Load<Config>("A"));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->Count, 2);
    EXPECT_EQ(special->Extra, 7);
    EXPECT_EQ(library.Load<Config>("B")->Next, special);
    // Asking for the wrong type from code gives null, while a field that refers to an asset of the
    // wrong class is an error with a message. A path with nothing behind it also gives null here,
    // even when its folder does not exist.
    EXPECT_EQ(library.Load<OtherAsset>("A"), nullptr) << "another type reads as none";
    EXPECT_EQ(library.Load<Config>("Missing"), nullptr);
    EXPECT_EQ(library.LoadAsset("Missing/Deeper"), nullptr);
}

TEST_F(Content, LoadAllTakesEveryAssetOfTheTypeUnderAFolderInPathOrder) {
    Write("Resources/Set/b.json", R"({"class": "Config"})");
    Write("Resources/Set/a.json", R"({"class": "Config"})");
    Write("Resources/Set/Inner/c.json", R"({"class": "SpecialConfig"})");
    Write("Resources/Set/o.json", R"({"class": "OtherAsset"})");
    Write("Resources/Set/t.json", R"({"object": {"name": "T"}})");
    Write("Resources/Set/readme.txt", "not content");
    Write("Resources/Elsewhere.json", R"({"class": "Config"})");
    std::vector<std::string> names;
    for (Config* c : library.LoadAll<Config>("Set"))
        names.push_back(c->Path());
    EXPECT_THAT(names, ElementsAre("Set/Inner/c", "Set/a", "Set/b"));
    EXPECT_TRUE(library.LoadAll<Config>("Nowhere").empty());
}

TEST_F(Content, AssetsMayReferToEachOtherInACycle) {
    // Pong asks for Ping while Ping is still being read. The library must hand out the object
    // already begun instead of starting a new one, or the load would never end.
    Write("Resources/Ping.json", R"({"class": "Config", "fields": {"Next": "Pong"}})");
    Write("Resources/Pong.json", R"({"class": "Config", "fields": {"Next": "Ping"}})");
    Config* ping = library.Load<Config>("Ping");
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->Next->Next, ping);
}

TEST_F(Content, AChainOfReferencesTooDeepIsRefusedNotAStackOverflow) {
    for (int i = 0; i < 70; ++i) {
        // File i refers to file i + 1, so files 0 to 69 form a chain that the plain file 70
        // closes. Starting at 0 means 71 files, past the limit of 64.
        Write("Resources/Chain/" + std::to_string(i) + ".json",
              R"({"class": "Config", "fields": {"Next": "Chain/)" + std::to_string(i + 1) + "\"}}");
    }
    Write("Resources/Chain/70.json", R"({"class": "Config"})");
    EXPECT_THAT(ErrorOf([&] { library.LoadAsset("Chain/0"); }),
                ::testing::HasSubstr("files refer to further files more than 64 deep"));
    // From 40 there are 31 files to read, well within the limit. This also shows that the refused
    // load has not spoiled the files further down the chain.
    EXPECT_NE(library.LoadAsset("Chain/40"), nullptr) << "a shorter chain from further on loads";
}

// Each broken file and the exact message a modder sees.
TEST_F(Content, BrokenFilesAreRefusedWithMessagesThatSayWhereAndWhat) {
    struct Case {
        const char* name;
        // A std::string, because one text holds a NUL byte and has to be built with its length;
        // made from a bare literal it would end at that byte and the case would test a sound file.
        // Others are put together at run time.
        std::string text;
        std::string message;
    };
    // Far deeper than the limit, so the reader has to stop by counting: the message points at
    // column 129, the first bracket beyond 128 levels, and not at the end of the text.
    const std::string deep(5000, '[');
    const Case cases[] = {
        {"unknown class", R"({"class": "Confg"})", "Resources/Bad.json:1: unknown class 'Confg'"},
        {"a component as an asset", R"({"class": "Car"})",
         "Resources/Bad.json:1: 'Car' is a component, not a data asset"},
        {"unknown field", "{\"class\": \"Config\",\n \"fields\": {\"Speeed\": 2}}",
         "Resources/Bad.json:2: class Config: unknown field 'Speeed'"},
        {"wrong kind", "{\"class\": \"Config\",\n\n \"fields\": {\"Count\": \"three\"}}",
         "Resources/Bad.json:3: class Config, field Count: expected a whole number, found a text"},
        {"fraction for a whole number", R"({"class": "Config", "fields": {"Count": 2.5}})",
         "Resources/Bad.json:1: class Config, field Count: expected a whole number, found a "
         "fraction"},
        {"out of range", R"({"class": "Config", "fields": {"Small": 256}})",
         "Resources/Bad.json:1: class Config, field Small: 256 is out of range"},
        {"unknown enumerator", R"({"class": "Config", "fields": {"Mode": "Green"}})",
         "Resources/Bad.json:1: class Config, field Mode: unknown name 'Green' (expected one of: "
         "Off, Blue, Red)"},
        {"nested record field",
         R"({"class": "Config", "fields": {"Stars": [{}, {"Count": true}]}})",
         "Resources/Bad.json:1: class Config, field Stars[1].Count: expected a whole number, "
         "found true or false"},
        {"bad colour", R"({"class": "Config", "fields": {"Tint": "#12345"}})",
         "Resources/Bad.json:1: class Config, field Tint: expected a colour \"#RRGGBB\" or "
         "\"#RRGGBBAA\", found \"#12345\""},
        {"bad amount", R"({"class": "Config", "fields": {"Price": "12abc"}})",
         "Resources/Bad.json:1: class Config, field Price: '12abc' is not an amount"},
        {"array of the wrong length", R"({"class": "Config", "fields": {"Triple": [1, 2]}})",
         "Resources/Bad.json:1: class Config, field Triple: expected a list of 3, found a list of "
         "2"},
        {"missing asset", R"({"class": "Config", "fields": {"Next": "Nowhere"}})",
         "Resources/Bad.json:1: class Config, field Next: no data asset at 'Nowhere'"},
        {"asset of another class", R"({"class": "Config", "fields": {"Next": "Other"}})",
         "Resources/Bad.json:1: class Config, field Next: 'Other' is a OtherAsset, which is not "
         "a Config"},
        {"missing file", R"({"class": "Config", "fields": {"Picture": "Art/none.svg"}})",
         "Resources/Bad.json:1: class Config, field Picture: no file at 'Art/none.svg' in the "
         "content folder"},
        {"file path out of the folder", R"({"class": "Config", "fields": {"Picture": "../x.svg"}})",
         "Resources/Bad.json:1: class Config, field Picture: file path '../x.svg' is not a plain "
         "relative path inside the content folder"},
        {"path out of the folder", R"({"class": "Config", "fields": {"Next": "../Bad"}})",
         "Resources/Bad.json:1: class Config, field Next: resource path '../Bad' is not a plain "
         "relative path inside the content folder"},
        {"neither asset nor template", R"({"clas": "Config"})",
         "Resources/Bad.json: expected an object with \"class\" (a data asset) or \"object\" (a "
         "template)"},
        {"empty file", "", "Resources/Bad.json: the file is empty"},
        {"truncated file", R"({"class": "Config", "fields": {)",
         "Resources/Bad.json:1:32: unexpected end of file"},
        {"NUL byte and more text", std::string("{\"class\": \"Config\"}\0{}", 21),
         "Resources/Bad.json:1:20: NUL byte in the text"},
        {"duplicate key", R"({"class": "Config", "class": "Config"})",
         "Resources/Bad.json:1:21: duplicate key \"class\""},
        {"invalid UTF-8", "{\"class\": \"Conf\xC3\x28ig\"}",
         "Resources/Bad.json:1:16: invalid UTF-8"},
        {"nesting thousands deep", deep,
         "Resources/Bad.json:1:129: nesting deeper than 128 levels"},
        {"a float beyond its range", R"({"class": "Config", "fields": {"Speed": 1e39}})",
         "Resources/Bad.json:1: class Config, field Speed: 1e+39 is beyond the range of a float "
         "(about 3.4e38)"},
        {"a vector beyond the float range",
         R"({"class": "Config", "fields": {"Offset": [0, -1e39, 0]}})",
         "Resources/Bad.json:1: class Config, field Offset[1]: -1e+39 is beyond the range of a "
         "float (about 3.4e38)"},
        {"a colour beyond the float range",
         R"({"class": "Config", "fields": {"Tint": [1, 1, 5e38]}})",
         "Resources/Bad.json:1: class Config, field Tint[2]: 5e+38 is beyond the range of a "
         "float (about 3.4e38)"},
        {"a long value is cut", R"({"class": ")" + std::string(500, 'X') + R"("})",
         "Resources/Bad.json:1: unknown class '" + std::string(57, 'X') + "... (500 characters)'"},
        {"a folder for a file", R"({"class": "Config", "fields": {"Picture": "Art"}})",
         "Resources/Bad.json:1: class Config, field Picture: 'Art' is a folder, not a file"},
        // Values outside the range declared with the field.
        {"below its range", R"({"class": "Config", "fields": {"Speed": -0.5}})",
         "Resources/Bad.json:1: class Config, field Speed: -0.5 is out of range: it must be at "
         "least 0"},
        {"above its range", R"({"class": "Config", "fields": {"Share": 1.5}})",
         "Resources/Bad.json:1: class Config, field Share: 1.5 is out of range: it must be from 0 "
         "to 1"},
        {"the bound of an open range", R"({"class": "Config", "fields": {"Size": [1, 0]}})",
         "Resources/Bad.json:1: class Config, field Size[1]: 0 is out of range: it must be above "
         "0"},
        {"an item of a list", R"({"class": "Config", "fields": {"Numbers": [3, 10]}})",
         "Resources/Bad.json:1: class Config, field Numbers[1]: 10 is out of range: it must be "
         "from 1 to 9"},
        {"a negative amount", R"({"class": "Config", "fields": {"Price": "-1E+09"}})",
         "Resources/Bad.json:1: class Config, field Price: -1E+09 is out of range: it must be at "
         "least 0"},
        // Fields that must be given.
        {"a required field left out", R"({"class": "Poster", "fields": {"Picture": null}})",
         "Resources/Bad.json:1: class Poster, field Caption: required, but not given"},
        {"no fields at all", R"({"class": "Poster"})",
         "Resources/Bad.json:1: class Poster, field Caption: required, but not given"},
        {"a required field null", R"({"class": "Poster", "fields": {"Caption": null}})",
         "Resources/Bad.json:1: class Poster, field Caption: required, but null"},
        {"a required text empty", R"({"class": "Poster", "fields": {"Caption": ""}})",
         "Resources/Bad.json:1: class Poster, field Caption: required, but empty"},
        {"a file its check refuses",
         R"({"class": "Poster", "fields": {"Caption": "Wanted", "Picture": "Art/empty.svg"}})",
         "Resources/Bad.json:1: class Poster, field Picture: 'Art/empty.svg': the file is empty"},
        // The engine's own files: a sprite's SVG, a sound's WAV.
        {"a sprite without its file", R"({"class": "Sprite", "fields": {"Size": [10, 10]}})",
         "Resources/Bad.json:1: class Sprite, field File: required, but not given"},
        {"a sprite on an empty file", R"({"class": "Sprite", "fields": {"File": "Art/empty.svg"}})",
         "Resources/Bad.json:1: class Sprite, field File: 'Art/empty.svg': the file is empty"},
        {"a sprite on a file that is no SVG",
         R"({"class": "Sprite", "fields": {"File": "Art/photo.svg"}})",
         "Resources/Bad.json:1: class Sprite, field File: 'Art/photo.svg': not an SVG picture: "
         "no <svg> element"},
        {"a sprite on the content folder", R"({"class": "Sprite", "fields": {"File": "."}})",
         "Resources/Bad.json:1: class Sprite, field File: file path '.' is not a plain relative "
         "path inside the content folder"},
        {"a sprite of negative size",
         R"({"class": "Sprite", "fields": {"File": "Art/badge.svg", "Size": [-1e9, 10]}})",
         "Resources/Bad.json:1: class Sprite, field Size[0]: -1000000000 is out of range: it must "
         "be from 1 to 8192"},
        {"a sprite of absurd size",
         R"({"class": "Sprite", "fields": {"File": "Art/badge.svg", "Size": [10, 4294967296]}})",
         "Resources/Bad.json:1: class Sprite, field Size[1]: 4294967296 is out of range: it must "
         "be from 1 to 8192"},
        {"a sound without its file", R"({"class": "AudioClip", "fields": {"Length": 1}})",
         "Resources/Bad.json:1: class AudioClip, field File: required, but not given"},
        {"a sound on a file that is no WAV",
         R"({"class": "AudioClip", "fields": {"File": "Art/badge.svg"}})",
         "Resources/Bad.json:1: class AudioClip, field File: 'Art/badge.svg': not a WAV file: no "
         "RIFF/WAVE header"},
        {"a sound of negative length",
         R"({"class": "AudioClip", "fields": {"File": "Sounds/blank.wav", "Length": -1}})",
         "Resources/Bad.json:1: class AudioClip, field Length: -1 is out of range: it must be at "
         "least 0"},
    };
    // These files stay in place for the whole table, so that each case fails for its own reason
    // only. The badge is a real SVG and the blank sound a complete 44-byte WAV header, so a sprite
    // using the one fails on its size and a sound using the other on its length.
    Write("Resources/Other.json", R"({"class": "OtherAsset"})");
    Write("Art/badge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)");
    Write("Art/empty.svg", "");
    // Starts like a PNG picture but is named .svg, so the refusal must come from the contents and
    // not from the name.
    Write("Art/photo.svg", "\x89PNG\r\n");
    // 8 kHz mono 8-bit, no samples.
    Write("Sounds/blank.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                          "\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\0\0\0\0",
                                          44));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same path and the same library. That works only because a failed
        // load is not remembered; otherwise the second case would still see the first one's
        // result.
        Write("Resources/Bad.json", c.text);
        EXPECT_EQ(ErrorOf([&] { library.LoadAsset("Bad"); }), c.message);
    }
}

TEST_F(Content, BrokenTemplatesNameTheObjectAndComponent) {
    struct Case {
        const char* name;
        // Only the object itself; the loop wraps it in {"object": ...} without adding a line
        // break, so line numbers in the messages count from the start of this text.
        std::string object;
        std::string message;
    };
    // Messages name an object by its path from the root, such as 'Car/Wheel'. A child without a
    // name is reported on its parent; a template copy without one goes by its template path, or
    // '?' when that is no text. 'Prefabs/Wheel' is never written, yet the case expects the
    // complaint about "layer", so keys have to be checked before the template is looked up.
    const Case cases[] = {
        {"missing reference",
         R"({"name": "Car", "components": [{"class": "Car", "fields": {"Beacon": {"ref": "nowhere"}}}]})",
         "Resources/Bad.json:1: object 'Car', component Car, field Beacon: no object or component "
         "with id 'nowhere' in this file"},
        {"duplicate id",
         "{\"name\": \"Car\", \"id\": \"x\",\n \"children\": [{\"name\": \"Wheel\", \"id\": "
         "\"x\"}]}",
         "Resources/Bad.json:2: object 'Car/Wheel': duplicate id 'x' (first used on line 1)"},
        {"unknown component class", R"({"name": "Car", "components": [{"class": "Wheel"}]})",
         "Resources/Bad.json:1: object 'Car': unknown class 'Wheel'"},
        {"unknown key on an object", R"({"name": "Car", "colour": "red"})",
         "Resources/Bad.json:1: object 'Car': unknown key 'colour'"},
        {"bad transform", R"({"name": "Car", "transform": {"position": [1, 2]}})",
         "Resources/Bad.json:1: object 'Car', component Transform, field position: expected a "
         "list of 3 numbers, found a list of 2"},
        {"a nameless object", R"({"name": "Car", "children": [{"id": "a"}]})",
         "Resources/Bad.json:1: object 'Car': an object needs a \"name\""},
        {"missing template", R"({"name": "Car", "children": [{"template": "Prefabs/None"}]})",
         "Resources/Bad.json:1: object 'Car/Prefabs/None': no template at 'Prefabs/None'"},
        {"a copy of itself", R"({"name": "Car", "children": [{"template": "Bad"}]})",
         "Resources/Bad.json: the template contains a copy of itself"},
        {"unknown key on a child", R"({"name": "Car", "children": [{"name": "Wheel", "size": 2}]})",
         "Resources/Bad.json:1: object 'Car/Wheel': unknown key 'size'"},
        {"a key a template copy cannot have",
         R"({"name": "Car", "children": [{"template": "Prefabs/Wheel", "layer": 2}]})",
         "Resources/Bad.json:1: object 'Car': unknown key 'layer'"},
        {"a name that is no text", R"({"name": "Car", "children": [{"name": 7}]})",
         "Resources/Bad.json:1: object 'Car': expected a name text, found a number"},
        {"children not a list", R"({"name": "Car", "children": {"name": "Wheel"}})",
         "Resources/Bad.json:1: object 'Car': expected a list of objects, found an object"},
        {"components not a list", R"({"name": "Car", "components": {"class": "Car"}})",
         "Resources/Bad.json:1: object 'Car': expected a list of components, found an object"},
        {"a component that is no object", R"({"name": "Car", "components": ["Car"]})",
         "Resources/Bad.json:1: object 'Car': expected a component object, found a text"},
        {"a component without a class", R"({"name": "Car", "components": [{"id": "c"}]})",
         "Resources/Bad.json:1: object 'Car': a component needs a \"class\""},
        {"a data asset as a component", R"({"name": "Car", "components": [{"class": "Config"}]})",
         "Resources/Bad.json:1: object 'Car': 'Config' is a data asset, not a component"},
        {"active not true or false", R"({"name": "Car", "active": 1})",
         "Resources/Bad.json:1: object 'Car': expected true or false, found a number"},
        {"layer out of range", R"({"name": "Car", "layer": 32})",
         "Resources/Bad.json:1: object 'Car': expected a layer number from 0 to 31"},
        {"a template path that is no text", R"({"name": "Car", "children": [{"template": 3}]})",
         "Resources/Bad.json:1: object 'Car/?': expected a template path, found a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("Resources/Bad.json", "{\"object\": " + c.object + "}");
        EXPECT_EQ(ErrorOf([&] { library.LoadTemplate("Bad"); }), c.message);
    }
}

TEST_F(Content, AFailedLoadKeepsNothingOfIt) {
    Write("Resources/Outer.json", R"({"class": "Config", "fields": {"Next": "Inner"}})");
    Write("Resources/Inner.json", R"({"class": "Config", "fields": {"Count": "x"}})");
    // The message must name Inner.json, where the mistake is, and not Outer.json, which was asked
    // for.
    EXPECT_THAT(ErrorOf([&] { library.LoadAsset("Outer"); }),
                ::testing::StartsWith("Resources/Inner.json:1: class Config, field Count"));
    Write("Resources/Inner.json", R"({"class": "Config", "fields": {"Count": 5}})");
    // Uses the same library as the failed load. Had it kept the half-read Outer, or the Inner that
    // failed, the corrected file would not be read and Count would not be 5.
    Config* outer = library.Load<Config>("Outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->Next->Count, 5);
}

TEST_F(Content, PathsNeverLeaveTheContentFolder) {
    // Lies inside the content folder but outside Resources, so "../Secret" names a file that
    // exists. A refusal is therefore expected because of the path, not because nothing is found.
    Write("Secret.json", R"({"class": "Config"})");
    // A sibling folder whose name begins with the full name of the content folder. A check that
    // only compares the start of the path texts would take it for a folder inside.
    const auto outside = root.parent_path() / (root.filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Secret.json") << R"({"class": "Config"})";
    std::filesystem::create_symlink(outside, root / "Resources" / "Link");
    // Covers a step upwards, an absolute path, an empty part, a "." part, a backslash, and a
    // plain-looking path that leaves through a link. Each must throw; returning null, as for a
    // missing asset, would fail the test.
    for (const char* path :
         {"../Secret", "/etc/passwd", "a//b", "./Secret", "a\\b", "Link/Secret"}) {
        SCOPED_TRACE(path);
        EXPECT_THAT(ErrorOf([&] { library.LoadAsset(path); }),
                    ::testing::HasSubstr("resource path"));
    }
    // The folder lies beside the temporary one, so it has to be removed separately. The checks
    // above use EXPECT, which lets the test go on to this line after a mismatch.
    std::filesystem::remove_all(outside);
}

// A file that is a link out of the folder is refused before it is read: nothing of it runs,
// and none of its text shows in the message.
TEST_F(Content, FilesLinkedOutOfTheFolderAreRefusedUnread) {
    const auto outside = root.parent_path() / (root.filename().string() + "-outside");
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Scene.json") << R"({"objects": [{"name": "Intruder"}]})";
    // Config has no field "Secret", so reading this file would produce a message quoting that
    // name. The exact messages expected below would then not match.
    std::ofstream(outside / "Asset.json") << R"({"class": "Config", "fields": {"Secret": 1}})";
    std::filesystem::create_directories(root / "Scenes");
    std::filesystem::create_symlink(outside / "Scene.json", root / "Scenes" / "Linked.json");
    std::filesystem::create_symlink(outside / "Asset.json", root / "Resources" / "Linked.json");

    EXPECT_EQ(ErrorOf([&] { library.LoadScene("Linked"); }),
              "scene file Scenes/Linked.json leads out of the content folder");
    const std::vector<std::string> errors = library.ValidateAll();
    // Exactly these two messages, in either order. Validation collects the refusals in a list and
    // goes on, where LoadScene throws at the first.
    EXPECT_THAT(errors, ::testing::UnorderedElementsAre(
                            "resource path 'Linked' leads out of the content folder",
                            "scene file Scenes/Linked.json leads out of the content folder"));
    std::filesystem::remove_all(outside);
}

// Adds a set of files that are valid and refer to each other, for the tests of templates, scenes
// and validation.
class TemplateCopies : public Content {
protected:
    void SetUp() override {
        Write("Resources/Configs/Car.json", R"({"class": "Config", "fields": {"Count": 4}})");
        Write("Resources/Prefabs/Light.json",
              R"({"object": {"name": "SpareLight", "components": [{"class": "Light"}]}})");
        // The Car on the root refers to ids that come later in the file, so references can be
        // resolved only once the whole tree is known. "beacon" is the id of an object, and a Light
        // field finds the Light on it; "rear" is the id of a component directly; "body" goes to a
        // field that takes the object itself.
        Write("Resources/Prefabs/Car.json", R"({
  "object": {
    "name": "Car", "id": "car",
    "components": [{"class": "Car", "fields": {
      "Speed": 12, "Beacon": {"ref": "beacon"}, "Body": {"ref": "body"},
      "Settings": "Configs/Car", "Spare": "Prefabs/Light",
      "Lights": [{"ref": "beacon"}, {"ref": "rear"}]}}],
    "children": [
      {"name": "Body", "id": "body", "transform": {"position": [0, 1, 0]}, "children": [
        {"name": "Beacon", "id": "beacon", "components": [{"class": "Light", "fields": {"Period": 0.5}}]}
      ]},
      {"name": "Rear", "active": false, "components": [{"class": "Light", "id": "rear"}]}
    ]
  }
})");
    }
};

TEST_F(TemplateCopies, EachCopyIsAnIndependentTreeWithItsOwnReferences) {
    const Template* tpl = library.LoadTemplate("Prefabs/Car");
    ASSERT_NE(tpl, nullptr);
    Car& a = TemplateRef<Car>(tpl).Instantiate();
    // The copy's place and turn are given here, and the children have to follow them, which is
    // checked on Body further down.
    Car& b = TemplateRef<Car>(tpl).Instantiate(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0));

    // Both copies go through the same checks. Looking up the children from each car's own root
    // shows that its references lead into its own tree, not into the other copy or the template.
    for (Car* car : {&a, &b}) {
        GameObject& root = car->GetGameObject();
        EXPECT_TRUE(car->wiredAtAwake) << "fields are set before anything wakes";
        EXPECT_EQ(car->Speed, 12);
        ASSERT_TRUE(car->Beacon);
        EXPECT_EQ(&car->Beacon->GetGameObject(), root.FindChild("Body")->FindChild("Beacon"));
        EXPECT_EQ(car->Body.Get(), root.FindChild("Body"));
        ASSERT_EQ(car->Lights.size(), 2u);
        EXPECT_EQ(&car->Lights[1]->GetGameObject(), root.FindChild("Rear"));
        // The inactive Rear is copied as inactive, and the reference to its Light works all the
        // same.
        EXPECT_FALSE(root.FindChild("Rear")->ActiveSelf());
        EXPECT_EQ(car->Beacon->Period, 0.5f);
        EXPECT_EQ(car->Settings, library.Load<Config>("Configs/Car")) << "assets stay shared";
    }
    EXPECT_NE(a.Beacon.Get(), b.Beacon.Get());
    EXPECT_NE(&a.GetGameObject(), &b.GetGameObject());
    // Changes one copy and looks at the other: different pointers alone would not show that the
    // values are stored apart.
    a.Beacon->Period = 9;
    EXPECT_EQ(b.Beacon->Period, 0.5f);

    // Body sits at (0, 1, 0) in its parent, on the axis of the 90 degree turn about Y, so the turn
    // leaves it there and the move by 10 brings it to (10, 1, 0). The tolerance covers rounding in
    // the rotation.
    const Vector3 bodyOfB = b.Body->GetTransform().Position();
    EXPECT_NEAR(bodyOfB.x, 10, 1e-4);
    EXPECT_NEAR(bodyOfB.y, 1, 1e-4);

    Light& spare = a.Spare.Instantiate(&a.GetGameObject());
    EXPECT_EQ(spare.GetGameObject().Parent(), &a.GetGameObject());
    // The root of this template has a Light and no Car, so asking for the copy as a Car has to
    // throw; there would be no component to return a reference to.
    EXPECT_THROW(TemplateRef<Car>(library.LoadTemplate("Prefabs/Light")).Instantiate(),
                 ContentError);
}

TEST_F(TemplateCopies, ScenesFromFilesLoadByNameWithTemplateCopiesInside) {
    // Car1 and Car2 come from one template, so ids such as "beacon" occur twice in the scene
    // without clashing, because they count within each copy. The id "first" belongs to the placed
    // copy, and the Dispatcher refers to it from another root object.
    Write("Scenes/Garage.json", R"({"objects": [
      {"name": "Garage", "children": [
        {"template": "Prefabs/Car", "name": "Car1", "id": "first", "transform": {"position": [4, 0, 0]}},
        {"template": "Prefabs/Car", "name": "Car2"}
      ]},
      {"name": "Dispatcher", "components": [{"class": "Car", "fields": {"Body": {"ref": "first"}}}]}
    ]})");
    // Must come before LoadAsync, which finds a scene by name only among those registered.
    library.RegisterScenes(world.engine.GetScenes());
    auto load = Scenes::LoadAsync("Garage");
    // LoadAsync only starts the load; one frame has to run before it is done. The ASSERT lines
    // after it stop the test there if it failed, since the rest reads the loaded scene.
    world.RunFrames(1);
    ASSERT_TRUE(load->IsDone());
    ASSERT_TRUE(load->Error().empty()) << load->Error();
    Scene& scene = Scenes::ActiveScene();
    EXPECT_EQ(scene.Name(), "Garage");
    ASSERT_EQ(scene.RootCount(), 2u);
    GameObject& garage = scene.Root(0);
    ASSERT_EQ(garage.ChildCount(), 2u);
    EXPECT_EQ(garage.Child(0).Name(), "Car1");
    // The transform given where the copy is placed applies to the copy's root. Garage has none of
    // its own, so the local 4 is also the world position.
    EXPECT_NEAR(garage.Child(0).GetTransform().Position().x, 4, 1e-4);
    Car* dispatcher = scene.Root(1).GetComponent<Car>();
    EXPECT_EQ(dispatcher->Body.Get(), &garage.Child(0));
    EXPECT_NE(garage.Child(1).GetComponent<Car>()->Beacon.Get(),
              garage.Child(0).GetComponent<Car>()->Beacon.Get());
}

TEST_F(TemplateCopies, ValidationReportsEveryBrokenFileAndWakesNothing) {
    Write("Resources/Broken/One.json", R"({"class": "Nope"})");
    // The id "x" exists, but its object has only a Car and Beacon needs a Light. This differs from
    // an id that is not found, and the message says so.
    Write(
        "Resources/Broken/Two.json",
        R"({"object": {"name": "X", "components": [{"class": "Car", "fields": {"Beacon": {"ref": "x"}}}], "id": "x"}})");
    Write("Scenes/Bad.json", R"({"objects": [{"nam": "x"}]})");
    const auto errors = library.ValidateAll();
    // The order is checked too: files under Resources by path, then scenes. The valid files from
    // SetUp must add nothing to the list.
    EXPECT_THAT(errors,
                ElementsAre("Resources/Broken/One.json:1: unknown class 'Nope'",
                            "Resources/Broken/Two.json: object 'X', component Car, field Beacon: "
                            "object 'x' has no component of the field's type",
                            "Scenes/Bad.json:1: unknown key 'nam'"));
    // Validation makes trial copies of templates, and some may still be found before the next
    // frame. Awake must not have run on them, or checking content would set off game code.
    for (Car* trial : SceneManager::Current().FindObjectsOfType<Car>(true)) {
        EXPECT_FALSE(trial->awoke) << "a trial copy never runs";
    }
    // The trial copies may last until the end of a frame, so one is run before checking that no
    // Car is left.
    world.RunFrames(1);
    EXPECT_EQ(Scenes::FindObjectOfType<Car>(true), nullptr) << "trial copies are gone";
}

}  // namespace
}  // namespace engine::testing
