#pragma once
// The fixture of the graphics tests: scripts run the way the workbench runs them, each
// test with a temporary folder of its own.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

#include "../script_session.h"

namespace tessaline::hostlib::testing {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline constexpr const char* kBoolText =
    "function BoolText(v: Boolean): string; begin if v then Result := 'True' else Result := 'False'; end;\n";

// Prints a canvas as rows of characters: '.' white, '#' black, 'o' any other colour.
inline constexpr const char* kShow =
    "procedure Show(c: TCanvas; w, h: Integer);\n"
    "var x, y, p: Integer; s: string;\n"
    "begin\n"
    "  for y := 0 to h - 1 do begin\n"
    "    s := '';\n"
    "    for x := 0 to w - 1 do begin\n"
    "      p := c.Pixels[x, y];\n"
    "      if p = clWhite then s := s + '.' else if p = clBlack then s := s + '#' else s := s + 'o';\n"
    "    end;\n"
    "    WriteLn(s);\n"
    "  end;\n"
    "end;\n";

class Graphics : public ::testing::Test {
protected:
    // Scripts may use BoolText(Boolean) to print True or False.
    std::string run(const std::string& script) { return s_.run(kBoolText + script); }
    // A script body that draws on the canvas c of a w x h white bitmap, then shows it.
    std::string draw(const std::string& steps, int w, int h) {
        return run(std::string(kShow) +
                   "var b: TBitmap; c: TCanvas; r: TRect;\nbegin\n  b := TBitmap.Create;\n" +
                   "  b.Width := " + std::to_string(w) + "; b.Height := " + std::to_string(h) + ";\n" +
                   "  c := b.Canvas;\n" + steps + "\n  Show(c, " + std::to_string(w) + ", " +
                   std::to_string(h) + ");\n  b.Free;\nend.");
    }
    std::string path(const std::string& name) { return (dir_ / name).string(); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    ScriptSession s_;
    std::filesystem::path dir_ = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("tessaline-graphics-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(d);
        return d;
    }();
};

// A test name made of the letters and digits of a description.
inline std::string testName(std::string_view text) {
    std::string n;
    bool upper = true;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            n += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            upper = false;
        } else {
            upper = true;
        }
    }
    return n;
}

} // namespace tessaline::hostlib::testing
