/*
 * Runs short scripts against a CommandBuffer and compares the journal its undone commands write
 * with the expected one. Play turns each script word into one buffer call and returns the journal.
 * The rules under test are that the latest bunch is undone first while the commands inside a bunch
 * run in the order they were added. A separate test covers a command that adds to the buffer while
 * it is being undone.
 */
#include "framework/services/command_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using ::testing::ElementsAreArray;

// Writes its label into the journal when undone.
class Note : public IUndoCommand {
public:
    // The journal is held by reference, so it has to be alive whenever Undo runs.
    Note(std::vector<std::string>& journal, std::string label)
        : _journal(journal), _label(std::move(label)) {}
    void Undo() override { _journal.push_back(_label); }

private:
    std::vector<std::string>& _journal;
    std::string _label;
};

// A script of steps: "N3" starts bunch 3, "+A" adds a command labelled A, "U" undoes and notes
// "U=true" or "U=false", "R3" removes bunch 3.
std::vector<std::string> Play(const std::string& script) {
    CommandBuffer buffer;
    std::vector<std::string> journal;
    std::istringstream steps(script);
    for (std::string step; steps >> step;) {
        // A word read from the stream has at least one character, so substr(1) is valid; for "U"
        // it gives an empty rest.
        const std::string rest = step.substr(1);
        switch (step[0]) {
            case 'N':
                buffer.NextCommandBunch(std::stoi(rest));
                break;
            case '+':
                buffer.AddToCurrentCommandBunch(std::make_shared<Note>(journal, rest));
                break;
            case 'U':
                // The undo runs before its result is added, so the labels stand ahead of "U=true"
                // in the journal.
                journal.push_back(buffer.UndoLastCommandBunch() ? "U=true" : "U=false");
                break;
            case 'R':
                buffer.RemoveCommand(std::stoi(rest));
                break;
            default:
                ADD_FAILURE() << "unknown step " << step;
        }
    }
    return journal;
}

struct BufferCase {
    const char* name;
    const char* script;
    std::vector<std::string> journal;
};

// GoogleTest finds this by overload and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.name;
}

class Undo : public ::testing::TestWithParam<BufferCase> {};

TEST_P(Undo, UndoesInTheOrderOfTheScript) {
    EXPECT_THAT(Play(GetParam().script), ElementsAreArray(GetParam().journal));
}

// Ids may repeat. In "N1 +A N2 +B N1 +C R1 U U U", R1 drops only the oldest bunch 1, holding A, so
// the undos give C, then B, then false. An empty bunch vanishes when another is started, but
// undoing it while it is the latest still returns true.
const BufferCase kBufferCases[] = {
    {"FirstAddedFirstUndone", "N1 +A +B U", {"A", "B", "U=true"}},
    {"LatestBunchFirst", "N1 +A N2 +B +C U U U", {"B", "C", "U=true", "A", "U=true", "U=false"}},
    {"AnEmptyBunchIsDroppedByTheNext", "N1 N2 +A U U", {"A", "U=true", "U=false"}},
    {"AnEmptyLatestBunchStillCountsAsUndone", "N1 +A N2 U U", {"U=true", "A", "U=true"}},
    {"NothingToUndo", "U", {"U=false"}},
    {"CommandsWithoutABunchAreIgnored", "+A U N1 +B U", {"U=false", "B", "U=true"}},
    {"RemoveTakesTheFirstBunchOfTheIdWithoutUndoingIt",
     "N1 +A N2 +B N1 +C R1 U U U",
     {"C", "U=true", "B", "U=true", "U=false"}},
    {"RemovingAnUnknownIdDoesNothing", "N1 +A R7 U", {"A", "U=true"}},
    {"AfterRemovingTheLatestBunchTheOneBeforeIsCurrent",
     "N1 +A N2 R2 +B U U",
     {"A", "B", "U=true", "U=false"}},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Scripts, Undo, ::testing::ValuesIn(kBufferCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An undo that records more undo steps while it runs.
class Recording : public IUndoCommand {
public:
    Recording(CommandBuffer& buffer, std::vector<std::string>& journal)
        : _buffer(buffer), _journal(journal) {}
    // Calls back into the buffer in the middle of its own undo.
    void Undo() override {
        _journal.push_back("R");
        _buffer.AddToCurrentCommandBunch(std::make_shared<Note>(_journal, "late"));
    }

private:
    CommandBuffer& _buffer;
    std::vector<std::string>& _journal;
};

// The late command joins bunch 2 while that is being undone and is dropped with it, without
// running. If the bunch were removed before its commands ran, the late step would land in bunch 1
// and the journal would read R, A, late.
TEST(UndoWhileUndoing, CommandsAddedByAnUndoGoWithTheBunchBeingUndone) {
    CommandBuffer buffer;
    std::vector<std::string> journal;
    buffer.NextCommandBunch(1);
    buffer.AddToCurrentCommandBunch(std::make_shared<Note>(journal, "A"));
    buffer.NextCommandBunch(2);
    buffer.AddToCurrentCommandBunch(std::make_shared<Recording>(buffer, journal));
    EXPECT_TRUE(buffer.UndoLastCommandBunch());
    EXPECT_TRUE(buffer.UndoLastCommandBunch());
    EXPECT_FALSE(buffer.UndoLastCommandBunch());
    EXPECT_THAT(journal, ElementsAreArray({"R", "A"})) << "bunch 1 never got the late step";
}

}  // namespace
}  // namespace kelvo
