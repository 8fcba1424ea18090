/*
 * Tests the plat folder functions inside a temporary game folder that the fixture fills and makes
 * current. Paths are given Windows style, with backslashes and in any case, and must be resolved
 * against the real names on disk. Copies are checked for what they leave behind: a hidden
 * temporary folder that is synced and then renamed into place, nothing at all after a failure, and
 * untouched data when a copy is refused. Hooks let a test make a copy or a sync fail on demand.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every entry under a folder, as relative paths with a '/' after folders,
// mapped to the contents of the files.
std::set<std::pair<std::string, std::string>> treeOf(const fs::path& root)
{
    // A set of pairs compares equal whatever order the iterator visits entries in, so two trees
    // match only by content.
    std::set<std::pair<std::string, std::string>> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).string();
        if (entry.is_directory()) {
            // The trailing '/' keeps a folder apart from a file of the same name; folders carry no
            // contents.
            tree.emplace(relative + "/", "");
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            // The default-constructed iterator is the end of the stream, so the whole file is
            // read, bytes unchanged.
            tree.emplace(relative, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return tree;
}

// Only the top level is listed, which is enough to spot a stray temporary folder or a copy made in
// the wrong place.
std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class Folders : public testing::Test {
protected:
    // cwd_ is declared after dir_, so it is built after the folder exists and destroyed before it.
    Folders() : cwd_(dir_.path())
    {
        // The names on disk use mixed case, so the lookups below must ignore case to find them.
        dir_.write("Default/System.dat", "system");
        dir_.write("Default/Database/Anime.dat", "anime");
        dir_.write("Default/bmp/ソフト.bmp", "picture");
        // An empty folder, so a copy has to carry folders that hold no files.
        fs::create_directories(dir_ / "Default/stg4/empty");
    }
    ~Folders() override
    {
        // The hooks are global and would otherwise reach the next test.
        plat::setFolderCopyFailureHook(nullptr);
        plat::setSyncHook(nullptr);
    }

    test::TempDir dir_;
    test::ScopedCurrentDir cwd_;
};

TEST_F(Folders, FoldersAreFoundIgnoringCase)
{
    struct Case {
        const char* path;
        bool folder;
    };
    // ".." exists as a folder yet counts as none, so lookups cannot leave the game folder.
    const Case cases[] = {
        {"default", true},
        {"DEFAULT\\system.DAT", false},
        {"default\\database\\", true},
        {"DEFAULT\\BMP", true},
        {"default\\bmp\\\x83\x5C\x83\x74\x83\x67.BMP", false},
        {"data", false},
        {"..", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::isFolder(c.path), c.folder) << c.path;
    }
}

TEST_F(Folders, CreatesFoldersWithTheirParents)
{
    EXPECT_TRUE(plat::createFolder("user_data\\story\\"));
    EXPECT_TRUE(fs::is_directory(dir_ / "user_data/story"));
    EXPECT_TRUE(plat::createFolder("USER_DATA\\rpl4"));
    EXPECT_TRUE(fs::is_directory(dir_ / "user_data/rpl4"));
    EXPECT_TRUE(plat::createFolder("user_data")); // already there

    EXPECT_FALSE(plat::createFolder("default\\system.dat")); // a file is in the way
    EXPECT_FALSE(plat::createFolder("..\\outside"));
    // A refused path must not create anything outside the game folder either.
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "outside"));
}

TEST_F(Folders, CopiesAWholeTree)
{
    ASSERT_TRUE(plat::copyFolderTree("default\\", "data\\"));
    EXPECT_EQ(treeOf(dir_ / "data"), treeOf(dir_ / "Default"));
    EXPECT_EQ(dir_.read("data/Database/Anime.dat"), "anime");
    // Only the two names remain: the temporary folder of a successful copy is gone.
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"Default", "data"}));
}

TEST_F(Folders, FailedCopyLeavesNothingBehind)
{
    int copied = 0;
    // The hook passes its first call (copied becomes 1, and 1 < 2) and fails its second (2 < 2 is
    // false); copied staying at 2 shows the copy stopped there.
    plat::setFolderCopyFailureHook([&](const fs::path&) { return ++copied < 2; });
    EXPECT_FALSE(plat::copyFolderTree("default", "data"));
    EXPECT_EQ(copied, 2);
    EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{"Default"});
}

// Every file and folder of the copy is on disk before the copy takes the
// destination's name, and the name is on disk after.
TEST_F(Folders, TheCopyIsSyncedToDiskBeforeItIsRenamedIntoPlace)
{
    std::vector<fs::path> synced;
    plat::setSyncHook([&](const fs::path& path) {
        synced.push_back(path);
        return true;
    });
    ASSERT_TRUE(plat::copyFolderTree("default", "data"));
    plat::setSyncHook(nullptr);
    ASSERT_FALSE(synced.empty());
    // The last sync is of the game folder, which makes the rename itself durable.
    EXPECT_EQ(fs::absolute(synced.back()).lexically_normal(), fs::absolute(".").lexically_normal())
        << "the game folder, after the rename";
    std::set<std::string> before;
    for (std::size_t i = 0; i + 1 < synced.size(); ++i) {
        // Everything else lies in the temporary folder, not yet named data.
        const fs::path relative = fs::absolute(synced[i]).lexically_relative(dir_.path());
        const std::string top = relative.begin()->string();
        // rfind with a start of 0 only matches at the front, so this checks that the top folder's
        // name begins with the prefix.
        EXPECT_EQ(top.rfind(".data.copy-", 0), 0u) << synced[i];
        // The temporary folder's own path gives ".", which becomes "./" below.
        const fs::path inside = relative.lexically_relative(top);
        // Whether an entry is a folder is looked up in the finished copy, since the temporary path
        // no longer exists.
        before.insert(fs::is_directory(dir_ / "data" / inside) ? inside.string() + "/"
                                                               : inside.string());
    }
    std::set<std::string> expected{"./"};
    for (const auto& [name, contents] : treeOf(dir_ / "data")) {
        expected.insert(name);
    }
    EXPECT_EQ(before, expected);
}

TEST_F(Folders, AFileThatCannotBeSyncedFailsTheCopy)
{
    // Only Anime.dat fails to sync, deep inside the tree.
    plat::setSyncHook([](const fs::path& path) { return path.filename() != "Anime.dat"; });
    EXPECT_FALSE(plat::copyFolderTree("default", "data"));
    EXPECT_EQ(namesIn(dir_.path()), std::set<std::string>{"Default"});
}

// Copies interrupted in an earlier run leave their hidden folders; the next
// start removes those of the destination, and nothing else.
TEST_F(Folders, LeftoverCopiesOfADestinationAreRemovedAndNothingElse)
{
    dir_.write(".data.copy-4711-0/System.dat", "half copied");
    dir_.write(".data.copy-12-3/stg4/a.stg4_000", "half copied");
    dir_.write("data/Mine.dat", "the data");
    // Of these leftovers only the two folders named with two numbers after the destination's
    // prefix qualify; the plain file, the non-numeric name, another destination, another kind and
    // the symbolic link into Default are all kept.
    dir_.write(".data.copy-1-2", "a file, not a copy's folder");
    dir_.write(".data.copy-x-2/kept.dat", "no copy's name");
    dir_.write(".data2.copy-1-2/kept.dat", "another destination's");
    dir_.write(".data.tmp-1-2/kept.dat", "another kind");
    fs::create_directory_symlink(dir_ / "Default", dir_ / ".data.copy-7-7");

    // The return value counts the folders removed.
    EXPECT_EQ(plat::removeLeftoverCopies("data\\"), 2u);
    EXPECT_EQ(namesIn(dir_.path()),
              (std::set<std::string>{"Default", "data", ".data.copy-1-2", ".data.copy-x-2",
                                     ".data2.copy-1-2", ".data.tmp-1-2", ".data.copy-7-7"}));
    EXPECT_EQ(dir_.read("data/Mine.dat"), "the data");
    EXPECT_EQ(dir_.read("Default/System.dat"), "system");
}

TEST_F(Folders, CopyRefusesWhatItCannotDoCleanly)
{
    dir_.write("data/Mine.dat", "player's own");
    struct Case {
        const char* what;
        const char* source;
        const char* destination;
    };
    const Case cases[] = {
        {"destination exists", "default", "data"},
        {"source missing", "nothing", "copy"},
        {"source is a file", "default\\system.dat", "copy"},
        {"into itself", "default", "default\\inner"},
        {"destination folder missing", "default", "missing\\copy"},
        {"outside the game folder", "default", "..\\copy"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(plat::copyFolderTree(c.source, c.destination)) << c.what;
    }
    // Every refused copy left the player's data exactly as it was.
    EXPECT_EQ(treeOf(dir_ / "data"),
              (std::set<std::pair<std::string, std::string>>{{"Mine.dat", "player's own"}}));
    EXPECT_EQ(namesIn(dir_.path()), (std::set<std::string>{"Default", "data"}));
    // The copy into itself created nothing inside its own source.
    EXPECT_FALSE(fs::exists(dir_ / "Default/inner"));
}

TEST(CurrentDirectory, GivesTheShiftJisFormWhenThereIsOne)
{
    test::TempDir dir;
    fs::create_directory(dir / "ゲーム");
    fs::create_directory(dir / "caf\u00E9");
    {
        test::ScopedCurrentDir cwd(dir / "ゲーム");
        EXPECT_EQ(plat::currentFolder(), fs::canonical(dir / "ゲーム"));
        EXPECT_EQ(plat::currentDirectorySjis(),
                  fs::canonical(dir.path()).string() + "/\x83\x51\x81\x5B\x83\x80");
    }
    test::ScopedCurrentDir cwd(dir / "caf\u00E9");
    EXPECT_TRUE(plat::currentFolder());
    // A name that has no Shift-JIS form gives no value, although currentFolder still finds the
    // folder.
    EXPECT_FALSE(plat::currentDirectorySjis());
}

} // namespace
