/* Window handles with synchronous messages, for callers of libBrandel.so.
 *
 * A window belongs to the thread that created it. Another thread that sends it a
 * message waits until the owner has handled it; the owner handles waiting
 * messages when its descriptor (MessageWindowFd) turns readable, from any event
 * loop (poll, a Qt QSocketNotifier, ...). */
#ifndef MSGWINDOW_H
#define MSGWINDOW_H

#include <stdint.h>

#if defined(__GNUC__)
#define MSGWINDOW_API __attribute__((visibility("default")))
#else
#define MSGWINDOW_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MsgWindow *HWND;
typedef intptr_t LRESULT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef LRESULT (*WNDPROC)(HWND, unsigned int msg, WPARAM, LPARAM);

/* Any thread. The window is owned by the calling thread and is destroyed when
 * that thread ends (senders still waiting get 0). Null when proc is null or
 * resources run out. */
MSGWINDOW_API HWND CreateMessageWindow(WNDPROC proc, void *userData);

/* Any thread. Null for a handle that is not a window. */
MSGWINDOW_API void *GetWindowUserData(HWND);

/* Any thread. Readable while messages wait for the owner thread; -1 for a handle
 * that is not a window. The descriptor belongs to the window. */
MSGWINDOW_API int MessageWindowFd(HWND);

/* Owner thread: handles every waiting message and returns how many; 0 on any
 * other thread or for a handle that is not a window. */
MSGWINDOW_API int DispatchWindowMessages(HWND);

/* Any thread. From the owner the procedure is called directly; from another
 * thread the message waits for the owner and the call returns its result. A
 * handle that is null, destroyed or never created gives 0 without effect. */
MSGWINDOW_API LRESULT SendMessageA(HWND, unsigned int msg, WPARAM, LPARAM);

/* Any thread. 1 while the handle names a window, else 0. */
MSGWINDOW_API int IsWindow(HWND);

/* Owner thread: 1 when the window is gone; senders still waiting return 0.
 * 0 on any other thread or for a handle that is not a window. */
MSGWINDOW_API int DestroyWindow(HWND);

#ifdef __cplusplus
}
#endif

#endif /* MSGWINDOW_H */
