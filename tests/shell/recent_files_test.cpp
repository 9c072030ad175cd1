// The recently used files: order, the limit of 19, exact name matching, and the stored
// values MRU1..MRU20.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

#include "shell/core/recent_files.h"

namespace tessaline::shell {
namespace {

// An in-memory store stands behind the recent files list, so the tests can fill the numbered
// values by hand and see exactly what the list writes or removes. Adding, loading, removing and
// clearing are checked on three sides: the entries, the stored values and the number of change
// notifications. One test also uses a real temporary folder, because finding an existing file and
// making names absolute depend on the file system.
class MapStore : public RecentFileStore {
public:
    std::optional<std::string> read(const std::string& name) override {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void write(const std::string& name, const std::string& value) override {
        values[name] = value;
        // Counting the calls reveals a rewrite with equal values, which comparing the map alone
        // would miss. Removals are not counted.
        ++writes;
    }
    void remove(const std::string& name) override { values.erase(name); }
    std::map<std::string, std::string> values;
    int writes = 0;
};

// Builds a distinct absolute path for each number, such as /home/u/scripts/f20.pass for 20. The
// tests compare these as names, so no such file has to exist.
std::string file(int i) {
    return "/home/u/scripts/f" + std::to_string(i) + ".pass";
}

TEST(RecentFiles, MostRecentFirstAtMostNineteen) {
    MapStore store;
    RecentFiles mru(store);
    int changes = 0;
    mru.onChanged = [&] { ++changes; };
    for (int i = 1; i <= 20; ++i)
        EXPECT_TRUE(mru.AddRecentFile(file(i), true));
    // The twentieth add also drops file(1), yet it still counts as one change.
    EXPECT_EQ(changes, 20);
    ASSERT_EQ(mru.RecentFileCount(), 19);
    EXPECT_EQ(mru.entries().front(), file(20));
    EXPECT_EQ(mru.entries().back(), file(2)); // the oldest one is gone
    EXPECT_EQ(store.values.size(), 19u);
    EXPECT_EQ(store.values["MRU1"], file(20));
    EXPECT_EQ(store.values["MRU19"], file(2));

    // The first entry again: nothing changes, nothing is written.
    const auto before = mru.entries();
    const int writes = store.writes;
    EXPECT_FALSE(mru.AddRecentFile(file(20), true));
    EXPECT_EQ(mru.entries(), before);
    EXPECT_EQ(store.writes, writes);
    EXPECT_EQ(changes, 20);
    // The third moves to the top; the others keep their order.
    EXPECT_TRUE(mru.AddRecentFile(file(18), true));
    EXPECT_EQ(mru.RecentFileCount(), 19);
    // The order was 20, 19, 18, 17; taking 18 out and putting it in front gives 18, 20, 19, 17.
    EXPECT_EQ(mru.entries()[0], file(18));
    EXPECT_EQ(mru.entries()[1], file(20));
    EXPECT_EQ(mru.entries()[2], file(19));
    EXPECT_EQ(mru.entries()[3], file(17));
    EXPECT_FALSE(mru.AddRecentFile("", true));
}

TEST(RecentFiles, NamesDifferingInCaseAreDifferentFiles) {
    MapStore store;
    RecentFiles mru(store);
    mru.AddRecentFile("/a/x.pass", true);
    mru.AddRecentFile("/b/y.pass", true);
    mru.AddRecentFile("/a/X.pass", true);
    EXPECT_EQ(mru.entries(), (std::vector<std::string>{"/a/X.pass", "/b/y.pass", "/a/x.pass"}));
}

TEST(RecentFiles, LoadingAndStoring) {
    MapStore store;
    // One value more than the list holds: loading keeps file(1) to file(19), and storing the list
    // afterwards removes MRU20.
    for (int n = 1; n <= 20; ++n)
        store.values["MRU" + std::to_string(n)] = file(n);
    RecentFiles mru(store);
    int changes = 0;
    mru.onChanged = [&] { ++changes; };
    mru.load();
    EXPECT_GT(changes, 0);
    ASSERT_EQ(mru.RecentFileCount(), 19);
    EXPECT_EQ(mru.entries().front(), file(1));
    EXPECT_EQ(mru.entries().back(), file(19));
    EXPECT_EQ(store.writes, 0); // loading stores nothing
    mru.storeList();
    EXPECT_EQ(store.values.size(), 19u);
    EXPECT_FALSE(store.values.count("MRU20"));

    // Values after a gap are removed too: a cleared list stays cleared.
    store.values = {{"MRU1", file(1)}, {"MRU3", file(3)}, {"MRU20", file(20)}};
    RecentFiles gaps(store);
    gaps.load();
    // Missing numbers are skipped and do not end the loading, so the three values become
    // neighbours in the order of their numbers.
    EXPECT_EQ(gaps.entries(), (std::vector<std::string>{file(1), file(3), file(20)}));
    // The list has three entries, but MRU20 must go as well, or the next load would bring file(20)
    // back.
    gaps.clear();
    EXPECT_TRUE(store.values.empty());
    RecentFiles reloaded(store);
    reloaded.load();
    EXPECT_EQ(reloaded.RecentFileCount(), 0);
}

TEST(RecentFiles, RemovingEntries) {
    MapStore store;
    RecentFiles mru(store);
    mru.AddRecentFile(file(1), false);
    mru.AddRecentFile(file(2), false);
    int changes = 0;
    mru.onChanged = [&] { ++changes; };
    mru.remove(5); // no such entry
    EXPECT_EQ(changes, 0);
    mru.remove(0);
    EXPECT_EQ(mru.entries(), std::vector<std::string>{file(1)});
    // With file(2) gone, file(1) moves up from second place and is stored as MRU1, with no MRU2
    // left behind.
    EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"MRU1", file(1)}}));
    mru.remove(0);
    EXPECT_EQ(mru.RecentFileCount(), 0);
    EXPECT_TRUE(store.values.empty());
    EXPECT_EQ(changes, 2);
}

TEST(RecentFiles, FirstExistingFileAndAbsoluteNames) {
    namespace fs = std::filesystem;
    // The process number keeps test runs that overlap in time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("mru_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string present = (dir / "here.pass").string();
    std::ofstream(present) << "begin end.";
    MapStore store;
    RecentFiles mru(store);
    EXPECT_EQ(mru.FirstExistingRecentFile(), "");
    mru.AddRecentFile(present, false);
    mru.AddRecentFile((dir / "gone.pass").string(), false);
    mru.AddRecentFile(dir.string(), false); // a folder is no file to open
    // The newest entries are the folder and the missing file, so both have to be passed over to
    // reach the oldest one.
    EXPECT_EQ(mru.FirstExistingRecentFile(), present);

    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(RecentFiles::absoluteName("here.pass"), present);
    // The name is resolved although no folder called sub exists.
    EXPECT_EQ(RecentFiles::absoluteName("./sub/../here.pass"), present);
    EXPECT_EQ(RecentFiles::absoluteName(present), present);
    // The working directory belongs to the whole process, so it is put back before the folder is
    // deleted.
    fs::current_path(cwd);
    fs::remove_all(dir);
}

} // namespace
} // namespace tessaline::shell
