/* libLomex.so: the Ethernet settings module. One entry shows the dialog in which
 * the user finds the printers of the family (over USB when one is attached, else
 * on the network) and changes one printer's IP address, subnet mask, gateway,
 * TCP port and DHCP use. */
#ifndef LOMEX_H
#define LOMEX_H

#if defined(LOMEX_BUILDING)
#define LOMEX_API __attribute__((visibility("default")))
#else
#define LOMEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the Ethernet settings dialog modally and returns when it closes: 1 when new
 * settings were sent over the network while it was open, 0 otherwise (a change over
 * USB included).
 *
 * Threads: call it from one thread at a time, a thread that may run a modal dialog.
 * In a program without a Qt application the first call makes one on the calling
 * thread and the library keeps it for later calls, which must come from the same
 * thread; in a Qt program, call it on the thread of the program's own application. */
LOMEX_API unsigned char DLLfunc_Eth2_Setting(void);

#ifdef __cplusplus
}
#endif

#endif /* LOMEX_H */
