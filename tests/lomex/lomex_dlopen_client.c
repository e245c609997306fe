/* A program outside the system: no Qt of its own, it loads libLomex.so with dlopen and
 * calls the entry three times. The test driver's timer closes each dialog: EXIT, Escape,
 * EXIT. With "search" it calls the entry once, and the driver runs a search before EXIT and
 * prints the list. Every call must return 0 (nothing was sent), every dialog must have been
 * shown and closed by the timer, and the module's pictures must be found. Exit status 0
 * when all of that held. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef unsigned char (*EntryFn)(void);
typedef void (*CloseAfterFn)(int milliseconds, int how);
typedef int (*ClosedCountFn)(void);
typedef int (*ImagesFoundFn)(void);

enum { kCloseWithExit = 1, kCloseWithEscape = 2, kSearchThenExit = 3 };

/* Copies the symbol's address into the function pointer at `function` (ISO C has no cast
 * from an object pointer to a function pointer). */
static int Bind(void *library, const char *name, void *function, size_t size)
{
    void *symbol = dlsym(library, name);
    if (symbol == NULL) {
        fprintf(stderr, "no %s: %s\n", name, dlerror());
        return 0;
    }
    memcpy(function, &symbol, size);
    return 1;
}

int main(int argc, char **argv)
{
    const int search = argc == 4 && strcmp(argv[3], "search") == 0;
    if (argc != 3 && !search) {
        fprintf(stderr, "usage: lomex_dlopen_client <libLomex.so> <test driver library> [search]\n");
        return 2;
    }
    void *lomex = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    void *driver = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (lomex == NULL || driver == NULL) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    EntryFn entry = NULL;
    CloseAfterFn closeAfter = NULL;
    ClosedCountFn closedCount = NULL;
    ImagesFoundFn imagesFound = NULL;
    if (!Bind(lomex, "DLLfunc_Eth2_Setting", &entry, sizeof entry) ||
        !Bind(driver, "lomex_test_close_after", &closeAfter, sizeof closeAfter) ||
        !Bind(driver, "lomex_test_dialogs_closed", &closedCount, sizeof closedCount) ||
        !Bind(driver, "lomex_test_module_images_found", &imagesFound, sizeof imagesFound))
        return 1;

    const int closings[] = {kCloseWithExit, kCloseWithEscape, kCloseWithExit};
    const int calls = search ? 1 : 3;
    int failures = 0;
    for (int i = 0; i < calls; ++i) {
        closeAfter(20, search ? kSearchThenExit : closings[i]);
        const unsigned char result = entry();
        if (result != 0) {
            fprintf(stderr, "call %d returned %u\n", i + 1, (unsigned)result);
            ++failures;
        }
        if (closedCount() != i + 1) {
            fprintf(stderr, "call %d: the timer closed %d dialogs so far\n", i + 1, closedCount());
            ++failures;
        }
    }
    /* The library brings its own pictures, whoever loads it. */
    if (imagesFound() != 12) {
        fprintf(stderr, "%d of the module's 12 pictures found\n", imagesFound());
        ++failures;
    }
    if (dlclose(lomex) != 0 || dlclose(driver) != 0) {
        fprintf(stderr, "dlclose: %s\n", dlerror());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
