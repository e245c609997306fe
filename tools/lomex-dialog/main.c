/* Opens the Ethernet settings dialog through the module's entry, the way a program
 * outside the system does, and says afterwards whether settings went out over the
 * network. The program has no Qt of its own: the module brings what it needs. */
#include "Lomex.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "--version") == 0) {
        printf("lomex-dialog %s\n", PRINTER_SETUP_TOOLS_VERSION);
        return 0;
    }
    if (argc > 1) {
        const int help = strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0;
        fprintf(help ? stdout : stderr,
                "usage: lomex-dialog [--help | --version]\n"
                "Shows the Ethernet settings dialog of libLomex.so.1, the library it is linked with.\n"
                "Prints \"settings changed: 1\" when new settings went out over the network, else 0.\n");
        return help ? 0 : 2;
    }
    const unsigned char changed = DLLfunc_Eth2_Setting();
    printf("settings changed: %u\n", (unsigned)changed);
    return 0;
}
