#pragma once
// The CT-API tests' session: scripts run as in the workbench, with the fake terminal
// library opened by the test too, so the calls it got can be read back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "../cardaccess/card_script_session.h"
#include "fake_ctapi.h"

namespace tessaline::hostlib::testing {

// "LoadCTAPI('<path>')" for a library the tests built.
inline std::string loadCall(const std::string& path) {
    return "LoadCTAPI('" + path + "')";
}

struct CtapiTest : ::testing::Test {
    void SetUp() override {
        fake_ = dlopen(FAKE_CTAPI_TERMINAL, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fake_, nullptr) << dlerror();
        auto reset = reinterpret_cast<void (*)()>(dlsym(fake_, "fake_ctapi_reset"));
        auto get = reinterpret_cast<const FakeCtapiRecord* (*)()>(dlsym(fake_, "fake_ctapi_record"));
        ASSERT_TRUE(reset && get);
        reset();
        record = get();
    }
    void TearDown() override {
        if (fake_) dlclose(fake_);
    }

    // The script between "begin" and "end." after loading the fake terminal.
    std::string runWithTerminal(const std::string& body, const std::string& vars = "") {
        return s.run((vars.empty() ? "" : "var " + vars + "\n") + "begin if not " +
                     loadCall(FAKE_CTAPI_TERMINAL) + " then WriteLn('not loaded');\n" + body + "\nend.");
    }

    CardScriptSession s;
    const FakeCtapiRecord* record = nullptr;

private:
    void* fake_ = nullptr;
};

} // namespace tessaline::hostlib::testing
