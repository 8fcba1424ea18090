/*
 * These tests check a writer that gathers its writes apart from the target and puts them in place
 * only at commit, leaving the old file and no temporary file behind when a write fails or the
 * writer is dropped. The fixture builds a temporary folder holding User_Data/Option.dat with "old
 * contents" and makes it the current directory. Paths are given with backslashes and in any case,
 * yet reach the file as spelled on disk. Further tests cover the end of the process, the form of
 * temporary names and the removal of leftovers at start.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class AtomicFile : public testing::Test {
protected:
    // cwd_ can take dir_.path() here only because dir_ is declared first and so is built first;
    // swapping the two field declarations would hand cwd_ a folder not yet made.
    AtomicFile() : cwd_(dir_.path()) { dir_.write("User_Data/Option.dat", "old contents"); }
    // Clearing the hook keeps a failure hook set by one test from failing the writes of the next.
    ~AtomicFile() override { plat::setAtomicWriteFailureHook(nullptr); }

    // Every name in the folder, to see that no temporary file stays behind.
    std::vector<std::string> namesIn(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static bool writeText(plat::AtomicFile& file, const std::string& text)
    {
        return file.write(text.data(), text.size());
    }

    test::TempDir dir_;
    // Fields are destroyed in reverse order, so the current directory is restored before the
    // temporary folder is removed.
    test::ScopedCurrentDir cwd_;
};

TEST_F(AtomicFile, ReplacesTheFileOnlyAtCommit)
{
    plat::AtomicFile file;
    ASSERT_TRUE(file.open("user_data\\OPTION.DAT"));
    // Two writes go into one pending file; the target still reads "old contents" until commit.
    EXPECT_TRUE(writeText(file, "new "));
    EXPECT_TRUE(writeText(file, "contents"));
    EXPECT_EQ(dir_.read("User_Data/Option.dat"), "old contents");
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(dir_.read("User_Data/Option.dat"), "new contents");
    // Only Option.dat remains, so the commit leaves no temporary file beside the target.
    EXPECT_EQ(namesIn("User_Data"), std::vector<std::string>{"Option.dat"});
}

TEST_F(AtomicFile, CreatesANewFile)
{
    plat::AtomicFile file;
    ASSERT_TRUE(file.open("user_data\\Story01.dat"));
    // Opening a name that does not exist yet and committing with no writes still makes the file,
    // empty.
    EXPECT_TRUE(file.commit()); // an empty file is a file too
    EXPECT_TRUE(fs::exists(dir_ / "User_Data/Story01.dat"));
    EXPECT_EQ(dir_.read("User_Data/Story01.dat"), "");
}

TEST_F(AtomicFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    std::vector<fs::path> asked;
    plat::setAtomicWriteFailureHook([&](const fs::path& target) {
        asked.push_back(target);
        // The hook is asked once per write and answers whether it succeeds: the first call sees
        // size 1 and passes, the second sees 2 and fails.
        return asked.size() < 2; // the disk fills up on the second write
    });
    plat::AtomicFile file;
    ASSERT_TRUE(file.open("user_data\\option.dat"));
    EXPECT_TRUE(writeText(file, "part one"));
    EXPECT_FALSE(writeText(file, "part two"));
    EXPECT_TRUE(file.failed());
    // After a failure the writer refuses without asking the hook again, which is why the hook is
    // asked only twice.
    EXPECT_FALSE(writeText(file, "part three")); // stays failed
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(dir_.read("User_Data/Option.dat"), "old contents");
    EXPECT_EQ(namesIn("User_Data"), std::vector<std::string>{"Option.dat"});
    // The hook receives the target as a relative path in its on-disk spelling, not as the name
    // given to open.
    EXPECT_EQ(asked, (std::vector<fs::path>{"User_Data/Option.dat", "User_Data/Option.dat"}));
}

TEST_F(AtomicFile, WriterDroppedWithoutCommitChangesNothing)
{
    {
        plat::AtomicFile file;
        ASSERT_TRUE(file.open("user_data\\option.dat"));
        EXPECT_TRUE(writeText(file, "half"));
    }
    EXPECT_EQ(dir_.read("User_Data/Option.dat"), "old contents");
    EXPECT_EQ(namesIn("User_Data"), std::vector<std::string>{"Option.dat"});
}

// Each case must fail at open and leave the writer failed, so that later writes and the commit are
// refused and no file appears.
TEST_F(AtomicFile, RefusesWhatCannotBeWritten)
{
    struct Case {
        const char* what;
        const char* path;
    };
    const Case cases[] = {
        {"missing folder", "user_data\\story\\Story01.dat"},
        {"a folder as the target", "user_data"},
        {"outside the game folder", "..\\Option.dat"},
        {"invalid Shift-JIS", "user_data\\\x81"},
    };
    for (const auto& c : cases) {
        plat::AtomicFile file;
        EXPECT_FALSE(file.open(c.path)) << c.what;
        EXPECT_TRUE(file.failed()) << c.what;
        EXPECT_FALSE(writeText(file, "x")) << c.what;
        EXPECT_FALSE(file.commit()) << c.what;
    }
    EXPECT_EQ(namesIn("User_Data"), std::vector<std::string>{"Option.dat"});
}

TEST_F(AtomicFile, ReplacedFileKeepsItsPermissions)
{
    // Narrow permissions on the old file must survive the replacement; the comparison masks with
    // perms::all to drop any other bits.
    fs::permissions(dir_ / "User_Data/Option.dat", fs::perms::owner_read | fs::perms::owner_write);
    plat::AtomicFile file;
    ASSERT_TRUE(file.open("user_data\\option.dat"));
    EXPECT_TRUE(writeText(file, "x"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(fs::status(dir_ / "User_Data/Option.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFile, WritingEndsWithTheCommit)
{
    plat::AtomicFile file;
    ASSERT_TRUE(file.open("user_data\\option.dat"));
    // The commit with no writes empties the file; after it the writer takes no more writes or
    // commits, so the file stays empty.
    EXPECT_TRUE(file.commit());
    EXPECT_FALSE(writeText(file, "late"));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(dir_.read("User_Data/Option.dat"), "");
}

// What the process's end found, after writers ended in every way a writer
// can end: whether one was still under way, whether it lost a write,
// whether a writer that began after it was refused, whether it lost a write
// then, and what the folder then held.
std::string EndAfterWritersOfEveryKind(const test::TempDir& dir)
{
    auto write = [](plat::AtomicFile& file, const std::string& text) {
        return file.write(text.data(), text.size());
    };
    {
        plat::AtomicFile committed;
        // Each block ends a writer in its own way before the end is asked for: a normal commit
        // here.
        if (committed.open("user_data\\option.dat") && write(committed, "new")) committed.commit();
    }
    {
        // Every sync fails while this writer commits; the expected result shows it is neither left
        // under way nor counted as lost.
        plat::setSyncHook([](const fs::path&) { return false; });
        plat::AtomicFile unsynced;
        if (unsynced.open("user_data\\option.dat") && write(unsynced, "x")) unsynced.commit();
        plat::setSyncHook(nullptr);
    }
    {
        plat::setAtomicWriteFailureHook([](const fs::path&) { return false; });
        plat::AtomicFile unwritten;
        if (unwritten.open("user_data\\option.dat")) write(unwritten, "x");
        unwritten.commit();
        plat::setAtomicWriteFailureHook(nullptr);
    }
    {
        plat::AtomicFile dropped;
        if (dropped.open("user_data\\option.dat")) write(dropped, "x");
    }
    {
        plat::AtomicFile reopened;
        // Opening twice on one writer, then committing.
        if (reopened.open("user_data\\option.dat") && reopened.open("user_data\\option.dat"))
            reopened.commit();
    }
    {
        plat::AtomicFile refused;
        // Two failed opens on one writer.
        refused.open("user_data\\story\\Story01.dat");
        refused.open("user_data");
    }
    std::string found = "none under way: ";
    // Once new writes are refused, awaitWritesUnderWay reports that no writer was still under way,
    // and writesLost turns true only when the later open is refused.
    plat::refuseNewWrites();
    found += plat::awaitWritesUnderWay() ? "yes" : "no";
    found += ", lost: ";
    found += plat::writesLost() ? "yes" : "no";
    plat::AtomicFile later;
    found += ", a later writer refused: ";
    found += later.open("user_data\\option.dat") ? "no" : "yes";
    found += ", lost: ";
    found += plat::writesLost() ? "yes" : "no";
    // The folder listing ends the string, so any temporary file left by a writer above would show
    // in the compared text.
    for (const auto& entry : fs::directory_iterator(dir / "User_Data"))
        found += ", " + entry.path().filename().string();
    return found;
}

TEST_F(AtomicFile, TheEndOfTheProcessWaitsOnlyForWritersUnderWayAndRefusesLaterOnesAsLost)
{
    // The end is for good: in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child prints its findings to stderr, where Eq compares them whole; it removes the folder
    // itself because std::_Exit skips destructors, so the fixture's TempDir never runs in the
    // child.
    EXPECT_EXIT(
        {
            const std::string found = EndAfterWritersOfEveryKind(dir_);
            std::fprintf(stderr, "%s\n", found.c_str());
            fs::remove_all(dir_.path());
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::Eq("none under way: yes, lost: no, a later writer refused: yes, lost: yes, "
                      "Option.dat\n"));
}

// Every file under a folder, relative to it.
std::vector<std::string> filesUnder(const fs::path& root)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories are skipped, but a link to a file counts as a file; names are sorted so that
        // the order the directory is read in does not matter.
        if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(root).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(TemporaryNames, OnlyTheWritersOwnNamesAreRecognised)
{
    // A name made by temporarySibling must parse back to its target's file name.
    const fs::path made = plat::temporarySibling("user_data/Option.dat", "tmp");
    EXPECT_EQ(plat::temporarySiblingTarget(made.filename().string(), "tmp"), "Option.dat");
    struct Case {
        const char* name;
        const char* target; // null: not a temporary name
    };
    // A name counts only as a dot, a nonempty target, a dot, the tag, and two nonempty runs of
    // digits each after a dash, with nothing after; the third case shows the last ".tmp-" is the
    // one split on.
    const Case cases[] = {
        {".Option.dat.tmp-4711-0", "Option.dat"},
        {".Story01.dat.tmp-1-23", "Story01.dat"},
        {".a-b.tmp-1.tmp-2-3", "a-b.tmp-1"},
        {"Option.dat.tmp-4711-0", nullptr},
        {".Option.dat.tmp-4711-0.bak", nullptr},
        {".Option.dat.tmp-4711-", nullptr},
        {".Option.dat.tmp--0", nullptr},
        {".Option.dat.tmp-47x1-0", nullptr},
        {".Option.dat.tmp4711-0", nullptr},
        {".Option.dat-tmp-4711-0", nullptr},
        {"..tmp-1-2", nullptr},
        {".Option.dat.copy-4711-0", nullptr},
        {".tmp-1-2", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto target = plat::temporarySiblingTarget(c.name, "tmp");
        if (c.target) {
            EXPECT_EQ(target, c.target) << c.name;
        } else {
            EXPECT_FALSE(target) << c.name;
        }
    }
}

// Writers killed before their commit leave their temporary files; the next
// start removes them, and nothing that is not one of them.
TEST_F(AtomicFile, LeftoverTemporaryFilesAreRemovedAndNothingElse)
{
    // Leftovers sit in nested folders too, so the removal must look below User_Data recursively.
    const std::vector<std::string> leftovers = {
        "User_Data/.Option.dat.tmp-4711-0",
        "User_Data/story/.Story01.dat.tmp-123-45",
        "User_Data/rpl4/.Replay.rpl4_511.tmp-9-0",
    };
    // Near misses of the name form, and a matching name outside the folder searched, must survive.
    const std::vector<std::string> kept = {
        "User_Data/Option.dat",
        "User_Data/Option.dat.tmp-4711-0",
        "User_Data/.Option.dat.tmp-4711-0.bak",
        "User_Data/.Option.dat.copy-4711-0",
        "User_Data/story/..tmp-1-2",
        "User_Data/story/.Story01.dat.tmp-1-",
        "outside/.Option.dat.tmp-1-2",
    };
    for (const auto& name : leftovers) {
        dir_.write(name, "half written");
    }
    for (const auto& name : kept) {
        dir_.write(name, "kept");
    }
    // A folder, and a link to a file elsewhere, under such names stay too.
    fs::create_directories(dir_ / "User_Data/.Folder.tmp-1-2");
    fs::create_symlink(dir_ / "outside/.Option.dat.tmp-1-2", dir_ / "User_Data/.Link.tmp-1-2");

    // The return value is the number of files removed, here 3.
    EXPECT_EQ(plat::removeLeftoverTemporaryFiles("user_data"), leftovers.size());
    std::vector<std::string> expected;
    for (const auto& name : kept) {
        // "User_Data/" is 10 characters, so substr(10) turns the kept names into paths relative to
        // User_Data; names outside it are left out.
        if (name.rfind("User_Data/", 0) == 0) expected.push_back(name.substr(10));
    }
    expected.push_back(".Link.tmp-1-2");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesUnder(dir_ / "User_Data"), expected);
    EXPECT_TRUE(fs::is_directory(dir_ / "User_Data/.Folder.tmp-1-2"));
    EXPECT_EQ(dir_.read("outside/.Option.dat.tmp-1-2"), "kept");
    // A folder that does not exist gives 0 rather than an error.
    EXPECT_EQ(plat::removeLeftoverTemporaryFiles("nothing"), 0u);
}

} // namespace
