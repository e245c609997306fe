/* A host program as a third party writes one, for what a host does that the library must
 * survive:
 *   brandel_host names COMn    (linked with the library) defines SendMessageA, IsWindow and DestroyWindow of its own,
 * as a program ported from Windows may; the library's messages must still reach the window's procedure.
 *   brandel_dlopen_host dlclose COMn  loads the library with dlopen, uses it, and unloads it; the library
 *                              stays loaded (its threads may still be ending), and a second load
 *                              works as the first.
 * Either way: "ready" on standard output once the port is open, then it waits up to 5 s for
 * "ping" from the printer, answers "pong" and ends with status 0; 1 and a line on standard
 * error otherwise. */
#include "Brandel.h"

#include <dlfcn.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>

static int g_ownCalls;
static char g_received[16];
static int g_receivedLength;

typedef int (*ReadEntry)(char *, unsigned int);
static ReadEntry g_read;

LRESULT SendMessageA(HWND window, unsigned int msg, WPARAM wParam, LPARAM lParam)
{
    (void)window, (void)msg, (void)wParam, (void)lParam;
    ++g_ownCalls;
    return 0;
}

int IsWindow(HWND window)
{
    (void)window;
    ++g_ownCalls;
    return 0;
}

int DestroyWindow(HWND window)
{
    (void)window;
    ++g_ownCalls;
    return 0;
}

static LRESULT OnMessage(HWND window, unsigned int msg, WPARAM wParam, LPARAM lParam)
{
    (void)window, (void)wParam, (void)lParam;
    if (msg == WM_SERIAL_RECEIVED) {
        int n;
        while (g_receivedLength < (int)sizeof g_received - 1 &&
               (n = g_read(g_received + g_receivedLength, sizeof g_received - 1 - g_receivedLength)) > 0)
            g_receivedLength += n;
    }
    return 0;
}

/* Opens, says ready, waits for "ping", answers, closes. 0 when all went so. */
static int Converse(const char *port, int (*open)(HWND, const char *, int, int), int (*write)(const char *, unsigned),
                    void (*close)(void))
{
    HWND window = CreateMessageWindow(OnMessage, NULL);
    g_receivedLength = 0;
    if (window == NULL || open(window, port, 9600, 8) != 1) {
        fprintf(stderr, "the port did not open\n");
        close();
        return 1;
    }
    puts("ready");
    fflush(stdout);
    for (int waited = 0; waited < 50 && strstr(g_received, "ping") == NULL; ++waited) {
        struct pollfd in = {MessageWindowFd(window), POLLIN, 0};
        if (poll(&in, 1, 100) == 1)
            DispatchWindowMessages(window);
    }
    const int pinged = strstr(g_received, "ping") != NULL;
    if (pinged)
        write("pong", 4);
    close();
    if (!pinged) {
        fprintf(stderr, "no message brought the printer's bytes (the host's own names were called %d times)\n",
                g_ownCalls);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
#ifdef BRANDEL_LINKED
    if (argc == 3 && strcmp(argv[1], "names") == 0) {
        g_read = DLLfunc_Serial_ReadData;
        const int result = Converse(argv[2], DLLfunc_Serial_OPEN, DLLfunc_Serial_WriteData, DLLfunc_Serial_Close);
        if (g_ownCalls != 0) {
            fprintf(stderr, "the libraries called the host's own SendMessageA, IsWindow or DestroyWindow %d times\n",
                    g_ownCalls);
            return 1;
        }
        return result;
    }
#else
    if (argc == 3 && strcmp(argv[1], "dlclose") == 0) {
        for (int round = 0; round < 2; ++round) {
            void *library = dlopen("libBrandel.so.1", RTLD_NOW | RTLD_LOCAL);
            if (library == NULL) {
                fprintf(stderr, "dlopen: %s\n", dlerror());
                return 1;
            }
            /* POSIX's way from dlsym's object pointer to a function pointer. */
            int (*open)(HWND, const char *, int, int);
            int (*write)(const char *, unsigned);
            void (*close)(void);
            *(void **)&open = dlsym(library, "DLLfunc_Serial_OPEN");
            *(void **)&write = dlsym(library, "DLLfunc_Serial_WriteData");
            *(void **)&close = dlsym(library, "DLLfunc_Serial_Close");
            *(void **)&g_read = dlsym(library, "DLLfunc_Serial_ReadData");
            if (open == NULL || write == NULL || close == NULL || g_read == NULL) {
                fprintf(stderr, "an entry is missing\n");
                return 1;
            }
            if (Converse(argv[2], open, write, close) != 0)
                return 1;
            if (dlclose(library) != 0) {
                fprintf(stderr, "dlclose: %s\n", dlerror());
                return 1;
            }
            if (dlopen("libBrandel.so.1", RTLD_NOW | RTLD_NOLOAD) == NULL) {
                fprintf(stderr, "the library went with dlclose\n");
                return 1;
            }
        }
        return 0;
    }
#endif
    fputs("usage: brandel_host names|dlclose COMn\n", stderr);
    return 2;
}
