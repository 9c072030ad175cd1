#pragma once
// The recently used files: full names, most recent first, at most 19, kept in the settings
// store as MRU1, MRU2, ... File names are compared exactly (Linux names are case-sensitive).
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessaline::shell {

// Where the list is kept: named string values; the workbench uses its settings store.
class RecentFileStore {
public:
    virtual ~RecentFileStore() = default;
    virtual std::optional<std::string> read(const std::string& name) = 0;
    virtual void write(const std::string& name, const std::string& value) = 0;
    virtual void remove(const std::string& name) = 0;
};

class RecentFiles {
public:
    static constexpr int kMaxEntries = 19;
    // Values MRU1..MRU20 are read and removed, so a list written by hand with 20 entries
    // loses its last one.
    static constexpr int kStoredSlots = 20;

    explicit RecentFiles(RecentFileStore& store) : store_(store) {}

    // Adds the name at the top, or moves it there; false when it is empty or first already.
    bool AddRecentFile(const std::string& fileName, bool store);
    // The first entry whose file exists; empty when none.
    std::string FirstExistingRecentFile() const;
    int RecentFileCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::string>& entries() const { return entries_; }

    // Reads the stored list (replacing nothing: entries are added without storing).
    void load();
    // Removes every stored value MRU1..MRU20, then writes the list.
    void storeList();
    void remove(int index);
    void clear();

    // Called after every change of the list.
    std::function<void()> onChanged;

    // A name made absolute and normal (command-line names are relative to the current
    // folder), so that it matches the names the list holds.
    static std::string absoluteName(const std::string& fileName);

private:
    void changed() {
        if (onChanged) onChanged();
    }

    RecentFileStore& store_;
    std::vector<std::string> entries_;
};

} // namespace tessaline::shell
