#include "platform/same_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;
using testing::WorkingDirectory;

TEST(WindowsSameFile, KnowsOneFileByAnyOfItsNames) {
    ScratchDirectory scratch;
    scratch.write("BRNODES.DAT", "nodes");
    scratch.write("DATA/PLANET.BRE", "planets");
    scratch.write("OTHER.DAT", "nodes");  // the same bytes, another file
    WorkingDirectory inside(scratch.path());
    ASSERT_TRUE(CreateHardLinkW(L"LINKED.DAT", L"BRNODES.DAT", nullptr));
    const struct {
        const char* name;
        const char* other;
        bool same;
    } cases[] = {
        {"BRNODES.DAT", "brnodes.dat", true},
        {"BRNODES.DAT", "DATA\\..\\BRNODES.DAT", true},
        {"BRNODES.DAT", ".\\brnodes.dat", true},
        {"BRNODES.DAT", "LINKED.DAT", true},
        {"DATA\\PLANET.BRE", "data/planet.bre", true},
        {"BRNODES.DAT", "OTHER.DAT", false},
        {"BRNODES.DAT", "DATA\\PLANET.BRE", false},
        // Files not there yet: the second name would find what the first creates.
        {"NEW.ANS", "new.ans", true},
        {"NEW.ANS", "DATA\\..\\NEW.ANS", true},
        {"DATA\\NEW.ANS", "data/new.ans", true},
        {"NEW.ANS", "NEW.TXT", false},
        {"NEW.ANS", "DATA\\NEW.ANS", false},
        {"MISSING\\NEW.ANS", "missing\\new.ans", false},  // no directory, so no file either could make
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_same_file(c.name, c.other), c.same) << c.name << " and " << c.other;
        EXPECT_EQ(names_same_file(c.other, c.name), c.same) << c.other << " and " << c.name;
    }
}

}  // namespace
}  // namespace quiven
