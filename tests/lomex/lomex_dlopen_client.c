/* A program outside the system: no Qt of its own, it loads libLomex.so with dlopen and
 * calls the entry three times. The test driver's timer closes each dialog: EXIT, Escape,
 * EXIT. Every call must return 0 (nothing was sent), every dialog must have been shown and
 * closed by the timer, and the module's pictures must be found.
 *
 * Words after the two libraries change what the caller is like:
 *   search          one call; the driver runs a search before EXIT and prints the list
 *   host-alive      the caller makes a Qt application of its own first and never ends it
 *   host-destroyed  the same, destroyed after the second call; the third call comes after
 *   thread          every call on one second thread, joined before the end; main never calls
 *   keep-loaded     no dlclose at the end: the process ends with the library loaded
 * The last lines are "settings changed: N" and "client done"; the status is 0 when all of the
 * above held. Whether the process then ends cleanly is for the caller of this program to see. */
#include <dlfcn.h>
#include <pthread.h>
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

struct Calls {
    EntryFn entry;
    CloseAfterFn closeAfter;
    ClosedCountFn closedCount;
    HostApplicationFn hostApplication;
    int search;
    int host;
    unsigned char result;
    int failures;
};

static void *MakeCalls(void *argument)
{
    struct Calls *c = argument;
    const int closings[] = {kCloseWithExit, kCloseWithEscape, kCloseWithExit};
    const int calls = c->search ? 1 : 3;
    for (int i = 0; i < calls; ++i) {
        if (c->host == kHostDestroyed && i == 2)
            c->hostApplication(0);
        c->closeAfter(20, c->search ? kSearchThenExit : closings[i]);
        c->result = c->entry();
        if (c->result != 0) {
            fprintf(stderr, "call %d returned %u\n", i + 1, (unsigned)c->result);
            ++c->failures;
        }
        if (c->closedCount() != i + 1) {
            fprintf(stderr, "call %d: the timer closed %d dialogs so far\n", i + 1, c->closedCount());
            ++c->failures;
        }
    }
    return NULL;
}

int main(int argc, char **argv)
{
    int search = 0, host = kHostNone, keepLoaded = 0, onThread = 0;
    if (argc < 3) {
        fprintf(stderr, "usage: lomex_dlopen_client <libLomex.so> <test driver library> "
                        "[search] [host-alive|host-destroyed] [thread] [keep-loaded]\n");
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
        else if (strcmp(argv[i], "thread") == 0)
            onThread = 1;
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
    struct Calls calls = {entry, closeAfter, closedCount, hostApplication, search, host, 0, 0};
    if (onThread) {
        pthread_t thread;
        if (pthread_create(&thread, NULL, &MakeCalls, &calls) != 0 || pthread_join(thread, NULL) != 0) {
            fprintf(stderr, "the calling thread could not run\n");
            return 1;
        }
    } else {
        MakeCalls(&calls);
    }
    int failures = calls.failures;
    const unsigned char result = calls.result;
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
