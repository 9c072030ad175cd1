// Writes its arguments (after the program name), each followed by a NUL byte, to the file
// named by ARGV_RECORD_FILE; written to a temporary name and renamed, so a reader never sees
// half a record.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* target = std::getenv("ARGV_RECORD_FILE");
    if (!target) return 2;
    std::string temp = std::string(target) + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i) {
        std::fputs(argv[i], f);
        std::fputc('\0', f);
    }
    std::fclose(f);
    return std::rename(temp.c_str(), target) == 0 ? 0 : 1;
}
