/* A program outside the system: no Qt of its own, it loads libLomex.so with dlopen and
 * calls the entry three times. The test driver's timer closes each dialog: EXIT, Escape,
 * EXIT. Every call must return 0 (nothing was sent), every dialog must have been shown and
 * closed by the timer, and the module's pictures must be found.
 *
 * Words after the two libraries change what the caller is like:
 *   search          one call; the driver runs a search before EXIT and prints the list
 *   host-alive      the caller makes a Qt application of its own first and never ends it
 *   host-destroyed  the same, destroyed after the second call; the third call comes after
 *   keep-loaded     no dlclose at the end: the process ends with the library loaded
 * The last lines are "settings changed: N" and "client done"; the status is 0 when all of the
 * above held. Whether the process then ends cleanly is for the caller of this program to see. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef unsigned char (*EntryFn)(void);
typedef void (*CloseAfterFn)(int milliseconds, int how);
typedef int (*ClosedCountFn)(void);
typedef int (*ImagesFoundFn)(void);
typedef void (*HostApplicationFn)(int make);

enum { kCloseWithExit = 1, kCloseWithEscape = 2, kSearchThenExit = 3 };
enum { kHostNone, kHostAlive, kHostDestroyed };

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
    int search = 0, host = kHostNone, keepLoaded = 0;
    if (argc < 3) {
        fprintf(stderr, "usage: lomex_dlopen_client <libLomex.so> <test driver library> "
                        "[search] [host-alive|host-destroyed] [keep-loaded]\n");
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "search") == 0)
            search = 1;
        else if (strcmp(argv[i], "host-alive") == 0)
            host = kHostAlive;
        else if (strcmp(argv[i], "host-destroyed") == 0)
            host = kHostDestroyed;
        else if (strcmp(argv[i], "keep-loaded") == 0)
            keepLoaded = 1;
        else {
            fprintf(stderr, "unknown word: %s\n", argv[i]);
            return 2;
        }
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
    HostApplicationFn hostApplication = NULL;
    if (!Bind(lomex, "DLLfunc_Eth2_Setting", &entry, sizeof entry) ||
        !Bind(driver, "lomex_test_close_after", &closeAfter, sizeof closeAfter) ||
        !Bind(driver, "lomex_test_dialogs_closed", &closedCount, sizeof closedCount) ||
        !Bind(driver, "lomex_test_module_images_found", &imagesFound, sizeof imagesFound) ||
        !Bind(driver, "lomex_test_host_application", &hostApplication, sizeof hostApplication))
        return 1;

    if (host != kHostNone)
        hostApplication(1);
    const int closings[] = {kCloseWithExit, kCloseWithEscape, kCloseWithExit};
    const int calls = search ? 1 : 3;
    int failures = 0;
    unsigned char result = 0;
    for (int i = 0; i < calls; ++i) {
        if (host == kHostDestroyed && i == 2)
            hostApplication(0);
        closeAfter(20, search ? kSearchThenExit : closings[i]);
        result = entry();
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
    if (!keepLoaded && (dlclose(lomex) != 0 || dlclose(driver) != 0)) {
        fprintf(stderr, "dlclose: %s\n", dlerror());
        ++failures;
    }
    printf("settings changed: %u\n", (unsigned)result);
    printf("client done\n");
    return failures == 0 ? 0 : 1;
}
