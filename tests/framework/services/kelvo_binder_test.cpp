/*
 * Runs each table case on a fresh KelvoBinder and compares both the values it read and the
 * warnings it logged, in order. The binder stores values under a key and a type together, so a
 * lookup can miss on the key or on the type, with a different warning for each. Misuse gives an
 * empty result and a warning, not an exception.
 */
#include "framework/services/kelvo_binder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace kelvo {

// Declared outside the unnamed namespace, so its name in the warnings is plain "kelvo::Badge".
struct Badge {
    int number = 0;
};

namespace {

using ::testing::ElementsAreArray;

// Has no data, so two of them differ as keys only by address.
struct Station {};

struct BinderCase {
    const char* name;
    // Writes what it reads into the journal.
    std::function<void(IKelvoBinder&, std::vector<std::string>&)> run;
    std::vector<std::string> read;
    std::vector<std::string> warnings;
};

void PrintTo(const BinderCase& c, std::ostream* os) {
    *os << c.name;
}

// Turns a missing value into the word "empty", so a miss can stand in the expected list beside
// numbers.
std::string Read(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "empty";
}

class Binder : public ::testing::TestWithParam<BinderCase> {};

TEST_P(Binder, KeepsValuesAndWarnsAboutMisuse) {
    KelvoBinder binder;
    std::vector<std::string> read;
    // The capture is in place before the case runs. A line at any level other than Warning fails
    // the test, even if its text is expected.
    engine::LogCapture log;
    GetParam().run(binder, read);
    EXPECT_THAT(read, ElementsAreArray(GetParam().read));
    std::vector<std::string> warnings;
    for (const engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.level, engine::LogLevel::Warning) << line.text;
        warnings.push_back(line.text);
    }
    EXPECT_THAT(warnings, ElementsAreArray(GetParam().warnings));
}

const BinderCase kBinderCases[] = {
    {"ValuesOfTwoTypesUnderOneKey",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         // One key holds one value per type, so the second call adds to it without a warning.
         b.RegisterBind<int>("k", 7);
         b.RegisterBind<Badge>("k", Badge{3});
         read.push_back(Read(b.Bind<int>("k")));
         read.push_back(std::to_string(b.Bind<Badge>("k")->number));
     },
     {"7", "3"},
     {}},
    {"ASecondRegisterKeepsTheFirstValue",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         b.RegisterBind<int>("k", 1);
         // The second value is dropped, not swapped in: the read gives 1.
         b.RegisterBind<int>("k", 2);
         read.push_back(Read(b.Bind<int>("k")));
     },
     {"1"},
     {"Bind <k - int> is already exist"}},
    {"BindOfAnUnknownKey",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         read.push_back(Read(b.Bind<int>("ghost")));
     },
     {"empty"},
     {"Key <ghost is not found in bind dictionary"}},
    {"BindOfATypeTheKeyDoesNotHold",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         // The key 42 exists but holds only an int, so the warning names the pair of key and type
         // instead of a missing key.
         b.RegisterBind<int>(42, 1);
         read.push_back(b.Bind<Badge>(42) ? "found" : "empty");
     },
     {"empty"},
     {"Bind <42 - kelvo::Badge> is not registered"}},
    {"RemoveBindLeavesTheKey",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         b.RegisterBind<int>("k", 1);
         // The key stays behind with no values. That is why the later calls complain about the
         // pair and not the key; Bind says "not registered" and RemoveBind says "not found".
         b.RemoveBind<int>("k");
         read.push_back(Read(b.Bind<int>("k")));
         b.RemoveBind<int>("k");
     },
     {"empty"},
     {"Bind <k - int> is not registered", "Bind <k - int> is not found"}},
    {"RemoveBindOfAnUnknownKey",
     [](IKelvoBinder& b, std::vector<std::string>&) { b.RemoveBind<int>("ghost"); },
     {},
     {"Key <ghost is not found in bind dictionary"}},
    {"RemoveBindKeyTakesEveryValue",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         b.RegisterBind<int>("k", 1);
         b.RegisterBind<Badge>("k", Badge{2});
         b.RegisterBind<int>("other", 5);
         // Drops the int and the Badge together and leaves "other" alone. The two equal warnings
         // come from the Bind and from the second RemoveBindKey.
         b.RemoveBindKey("k");
         read.push_back(b.Bind<Badge>("k") ? "found" : "empty");
         read.push_back(Read(b.Bind<int>("other")));
         b.RemoveBindKey("k");
     },
     {"empty", "5"},
     {"Key <k is not found in bind dictionary", "Key <k is not found in bind dictionary"}},
    {"RemoveAllBindsEmptiesTheStore",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         b.RegisterBind<int>("k", 1);
         b.RegisterBind<int>(2, 2);
         // Clears keys of different types at once. The store stays usable: registering "k" again
         // is accepted without the warning about an existing bind.
         b.RemoveAllBinds();
         read.push_back(Read(b.Bind<int>("k")));
         read.push_back(Read(b.Bind<int>(2)));
         b.RegisterBind<int>("k", 3);
         read.push_back(Read(b.Bind<int>("k")));
     },
     {"empty", "empty", "3"},
     {"Key <k is not found in bind dictionary", "Key <2 is not found in bind dictionary"}},
    {"KeysCompareByTheirOwnEqualityAndType",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         // A literal and a std::string with the same text are one key. An int 5 and a long 5 are
         // two, although both print as 5 in the warning.
         b.RegisterBind<int>("text", 1);
         read.push_back(Read(b.Bind<int>(std::string("text"))));
         b.RegisterBind<int>(5, 2);
         read.push_back(Read(b.Bind<int>(5L)));
     },
     {"1", "empty"},
     {"Key <5 is not found in bind dictionary"}},
    {"ObjectKeysCompareByIdentity",
     [](IKelvoBinder& b, std::vector<std::string>& read) {
         // Static, so the addresses used as keys stay valid after the lambda returns, while the
         // binder still holds one.
         static Station first, second;
         b.RegisterBind<int>(&first, 1);
         b.RegisterBind<int>(&second, 2);
         read.push_back(Read(b.Bind<int>(&first)));
         read.push_back(Read(b.Bind<int>(&second)));
         // Only the first object's key goes. The warning shows the type name and no address, which
         // keeps the expected text the same from run to run.
         b.RemoveBindKey(&first);
         read.push_back(Read(b.Bind<int>(&first)));
     },
     {"1", "2", "empty"},
     {"Key <kelvo::(anonymous namespace)::Station is not found in bind dictionary"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Binder, ::testing::ValuesIn(kBinderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo
