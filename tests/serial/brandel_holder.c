/* An outside program that holds a port through the library until it is
 * killed: "open" or "refused" on standard output, then it waits. */
#include "Brandel.h"

#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fputs("usage: brandel_holder COMn\n", stderr);
        return 2;
    }
    const int opened = DLLfunc_Serial_OPEN(NULL, argv[1], 9600, 8);
    puts(opened == 1 ? "open" : "refused");
    fflush(stdout);
    if (opened != 1) {
        DLLfunc_Serial_Close();
        return 1;
    }
    for (;;) {
        pause();
    }
}
