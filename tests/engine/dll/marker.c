/* A library that adds a line to a file each time it is loaded: shows whether (and how often)
   a script opened it and so ran its initialisers. With TESSALINE_DLL_UNLOAD_MARKER set it
   also adds one to that file when it is unloaded (its finalisers ran). */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void leave_marker(void) {
    const char* path = getenv("TESSALINE_DLL_MARKER");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fputs("loaded\n", f);
    fclose(f);
}

__attribute__((destructor)) static void leave_unload_marker(void) {
    const char* path = getenv("TESSALINE_DLL_UNLOAD_MARKER");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fputs("unloaded\n", f);
    fclose(f);
}

int marker_value(void) {
    return 7;
}
