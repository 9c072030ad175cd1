// Every buffer, conversion and bit routine called with extreme arguments: negative, zero and
// huge integers, empty and one-byte buffers, empty and malformed hex texts, a nil stream.
// None may crash or stop the script, except with "Out Of Memory" where the result would pass
// the per-value limit and "Out Of Range" for the negative width of AddBuffers and SubBuffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../script_session.h"
#include "hostlib/bits/bit_routines.h"
#include "hostlib/buffers/buffer_routines.h"
#include "hostlib/buffers/conversion_routines.h"

namespace tessaline::hostlib::testing {
namespace {

struct Param {
    bool byRef = false;
    std::string type; // upper case
};

struct Declaration {
    std::string name;
    std::vector<Param> params;
};

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(std::string s) {
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// "function Name(A,B:T1;var C:T2):R;" -> Name, [T1, T1, var T2]
Declaration parse(std::string_view text) {
    std::string d(text);
    Declaration out;
    const size_t start = d.find(' ') + 1, open = d.find('(');
    out.name = d.substr(start, (open == std::string::npos ? d.find_first_of(":;") : open) - start);
    if (open == std::string::npos) return out;
    std::string list = d.substr(open + 1, d.find(')') - open - 1);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(';', pos);
        std::string group = trim(list.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? list.size() + 1 : end + 1;
        bool byRef = upper(group).starts_with("VAR ");
        if (byRef) group = group.substr(4);
        const size_t colon = group.find(':');
        const std::string type = upper(trim(group.substr(colon + 1)));
        std::string names = group.substr(0, colon);
        const size_t count = 1 + static_cast<size_t>(std::count(names.begin(), names.end(), ','));
        for (size_t i = 0; i < count; ++i)
            out.params.push_back({byRef, type});
    }
    return out;
}

struct Profile {
    const char* name;
    const char* integer;
    const char* buffer; // a hex text for HexStringToBuffer
    const char* text;
};

constexpr Profile kProfiles[] = {
    {"most_negative", "-2147483647 - 1", "", ""},
    {"minus_one", "-1", "FF", "zz"},
    {"zero", "0", "00", "0"},
    {"one", "1", "01", " 1 "},
    {"largest", "2147483647", "FF FF", "$-x"},
};

std::string variableType(const std::string& type) {
    if (type == "TVARIANTARRAY") return "TBuffer";
    if (type == "INT64") return "Int64";
    if (type == "DWORD") return "LongInt";
    return type;
}

std::string valueFor(const std::string& type, const Profile& p) {
    if (type == "TVARIANTARRAY") return std::string("HexStringToBuffer('") + p.buffer + "')";
    if (type == "STRING") return std::string("'") + p.text + "'";
    if (type == "CHAR") return "','";
    if (type == "BOOLEAN") return "True";
    if (type == "VARIANT") return p.integer;
    if (type == "TFILESTREAM") return "nil";
    return p.integer;
}

std::string callScript(const Declaration& d, const Profile& p) {
    std::string vars, init, args;
    for (size_t i = 0; i < d.params.size(); ++i) {
        const std::string v = "p" + std::to_string(i);
        vars += v + ": " + variableType(d.params[i].type) + "; ";
        init += "  " + v + " := " + valueFor(d.params[i].type, p) + ";\n";
        args += (i ? ", " : "") + v;
    }
    return (vars.empty() ? "" : "var " + vars + "\n") + "begin\n" + init + "  " + d.name +
           (args.empty() ? "" : "(" + args + ")") + ";\nend.";
}

struct RoutineCase {
    std::string declaration;
};

std::vector<RoutineCase> allRoutines() {
    std::vector<RoutineCase> out;
    for (auto table : {conversionRoutines(), bufferRoutines(), bitRoutines()})
        for (const auto& r : table)
            out.push_back({std::string(r.declaration)});
    return out;
}

// The file routines take the profile texts as file names: they run in a folder of their own
// so that nothing lands in the folder the tests were started from.
class BadArguments : public ::testing::TestWithParam<RoutineCase> {
protected:
    void SetUp() override {
        const auto base = std::filesystem::temp_directory_path() / "tessaline-bad-arguments-XXXXXX";
        std::string templ = base.string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        folder_ = templ;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_, previous_;
};

TEST_P(BadArguments, NeverCrashOrStopTheScript) {
    const Declaration d = parse(GetParam().declaration);
    ScriptSession s;
    for (const Profile& p : kProfiles) {
        const std::string script = callScript(d, p);
        const std::string out = s.run(script);
        const bool negativeWidth = (d.name == "AddBuffers" || d.name == "SubBuffers") && p.integer[0] == '-';
        if (negativeWidth) {
            EXPECT_EQ(out, "error 10: Out Of Range") << script;
        } else if (out.starts_with("error")) {
            EXPECT_EQ(out, "error 19: Out Of Memory") << script;
        }
        EXPECT_FALSE(out.starts_with("compile:")) << script << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, BadArguments, ::testing::ValuesIn(allRoutines()),
                         [](const ::testing::TestParamInfo<RoutineCase>& info) {
                             return parse(info.param.declaration).name;
                         });

} // namespace
} // namespace tessaline::hostlib::testing
