#pragma once
#include <functional>
#include <string>
#include <vector>

#include "hostlib/console/console_sink.h"

namespace tessaline::hostlib::testing {

// Remembers every append as one entry; "⏎" marks a line break in `text()`.
class RecordingSink : public ConsoleSink {
public:
    struct Entry {
        std::string text;
        uint32_t color;
        uint8_t style;
        bool lineBreak;
        // Lets a test compare whole lists of entries at once.
        bool operator==(const Entry&) const = default;
    };
    void append(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) override {
        entries.push_back({std::string(text), color, style, lineBreak});
    }
    void clear() override {
        entries.clear();
        ++clears;
    }
    void suspendUpdates() override { ++suspends; }
    void resumeUpdates() override { ++resumes; }
    void processEvents() override {
        ++events;
        if (onEvents) onEvents();
    }

    std::string text() const {
        std::string out;
        for (const auto& e : entries)
            out += e.text + (e.lineBreak ? "\n" : "");
        return out;
    }

    std::vector<Entry> entries;
    int clears = 0, suspends = 0, resumes = 0, events = 0;
    // Runs whenever pending events are processed (a test's stand-in for the stop command).
    std::function<void()> onEvents;
};

} // namespace tessaline::hostlib::testing
