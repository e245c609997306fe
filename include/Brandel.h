/* libBrandel.so: one serial port for the whole process.
 *
 * Call one open entry, then any number of writes and reads, then
 * DLLfunc_Serial_Close, normally from the thread that owns the notify window.
 * Entries called from several threads at once take turns, except that a write
 * waiting for the printer holds back only other writes: reads go on, and a
 * close from another thread ends the write at once (it returns what it wrote).
 * After each burst of
 * received bytes a background thread sends WM_SERIAL_RECEIVED (wParam 0,
 * lParam 0) to that window and waits until it is handled; the handler may call
 * any entry, DLLfunc_Serial_Close included. While received bytes wait unread
 * the message comes again: at once after a handler that took some, every
 * 100 ms after one that took none. Every byte value passes in every mode.
 *
 * A port name such as "COM3" names the entry COM3 of the folder in the
 * environment variable BRANDEL_DEVICE_DIR when there is one, else the device
 * that a line COM3=DEVICE assigns it in the user's file
 * $XDG_CONFIG_HOME/printer-setup/ports (~/.config/printer-setup/ports) or the
 * machine's file /etc/printer-setup/ports (the user's line first), else
 * /dev/ttyS2.
 *
 * The library stays loaded once loaded: a dlclose() leaves it in the process
 * (its threads may still be ending), so a later dlopen() finds it as it was. */
#ifndef BRANDEL_H
#define BRANDEL_H

#include "MsgWindow.h"

#if defined(__GNUC__)
#define BRANDEL_API __attribute__((visibility("default")))
#else
#define BRANDEL_API
#endif

#define WM_SERIAL_RECEIVED 1801

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    int baudRate;    /* bits per second; -1 fails the open */
    int dataBits;    /* 8 gives 8 data bits, anything else 7 */
    int parity;      /* 0 none, 1 odd, 2 even, 3 mark, 4 space; -1 fails the open */
    int stopBits;    /* 0 one stop bit, anything else two */
    int flowControl; /* remainder by 3: 1 RTS/CTS handshake, -1 fails the open, else the device's own */
} ComPortSettings;

/* 1 port open; 0 refused or failed. A refused or failed open still leaves an
 * instance: close before trying again. Refused, with the port left as it was,
 * while another program holds it: its UUCP lock file in /var/lock names a live
 * process, it has the port open, or it took flock() or TIOCEXCL. While open,
 * the library holds all of these itself. */
BRANDEL_API int DLLfunc_COM_OPEN(HWND hNotifyWnd, const char *portName, const ComPortSettings *settings);

/* As DLLfunc_COM_OPEN with no parity, one stop bit and RTS/CTS handshake;
 * dataBits is used as given (5 to 8). */
BRANDEL_API int DLLfunc_Serial_OPEN(HWND hNotifyWnd, const char *portName, int baudRate, int dataBits);

/* 1 at least one byte written; 0 nothing written or no port open; -1 no
 * instance. Waits until the block went out, 1000 ms per byte passed, or
 * another thread closed the port. */
BRANDEL_API int DLLfunc_Serial_WriteData(const char *data, unsigned int length);

/* Bytes copied into buffer (0 to maxLength), oldest first; -1 no instance.
 * Never waits. */
BRANDEL_API int DLLfunc_Serial_ReadData(char *buffer, unsigned int maxLength);

/* Switches the RTS/CTS handshake of the open port on (rtsCts not 0) or off
 * (0), whatever the open's flowControl kept: the device keeps its setting
 * from one open to the next, so a caller that wants no handshake says so here.
 * 1 done; 0 no port open or the device refused; -1 no instance. */
BRANDEL_API int DLLfunc_Serial_SetHandshake(int rtsCts);

/* Closes the port and ends the instance; harmless without one. Unread bytes
 * received before the close (a short read's rest included) are handed out,
 * first, after the next open that succeeds. */
BRANDEL_API void DLLfunc_Serial_Close(void);

#ifdef __cplusplus
}
#endif

#endif /* BRANDEL_H */
