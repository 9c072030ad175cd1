// Prints the messages and the disassembly of a script file (a development aid).
#include <fstream>
#include <iostream>
#include <sstream>

#include "compile_helpers.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto r = tessaline::engine::testing::compileScript(ss.str());
    for (auto& m : r.messages)
        std::cout << m << "\n";
    std::cout << r.disassembly;
    return r.ok ? 0 : 1;
}
