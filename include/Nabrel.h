/* libNabrel.so: the USB printer link. A printer of the family attached by USB
 * is found by its model name and then takes plain byte strings.
 *
 * Threads: the library holds one open printer for the whole process; the
 * entries serialise on an internal lock, but a caller that opens from one
 * thread and reads from another must order those calls itself. */
#ifndef NABREL_H
#define NABREL_H

#if defined(NABREL_BUILDING)
#define NABREL_EXPORT __attribute__((visibility("default")))
#else
#define NABREL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1. Looks for an attached printer whose IEEE 1284 device ID names exactly this
 * model (MDL: or MODEL: field). Nonzero: found, and the following writes and
 * reads go to it. A new open may come at any time; it first closes the printer
 * opened before. `window` is accepted and not used. */
NABREL_EXPORT int NabrelOpen(void *window, const char *modelName);

/* 2. Writes all `length` bytes to the open printer. Nonzero when every byte was
 * written, 0 otherwise (nothing open, no data, the printer stopped taking bytes). */
NABREL_EXPORT int NabrelWrite(const void *data, unsigned int length, int mode);

/* 3. Places what the printer has sent, at most `maxLength` and at most 99
 * bytes, and returns how many; 0 when nothing has arrived. Never waits. */
NABREL_EXPORT unsigned char NabrelRead(void *buffer, unsigned int maxLength);

/* 4. Closes the open printer; harmless when none is open. */
NABREL_EXPORT void NabrelClose(void);

#ifdef __cplusplus
}
#endif

#endif /* NABREL_H */
