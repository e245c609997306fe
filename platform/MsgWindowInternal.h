#pragma once
// The names by which this project's own libraries call libMsgWindow.so. The public Win32 names
// (SendMessageA, IsWindow, DestroyWindow) stay for callers, but a host program ported from
// Windows may define functions of those names itself, and an ordinary call from one of our
// libraries would then land in the host's: the serial library's every message would go there.
// These names are the same functions under our own prefix.
#include "MsgWindow.h"

#ifdef __cplusplus
extern "C" {
#endif

MSGWINDOW_API LRESULT MsgWindowSendMessage(HWND, unsigned int msg, WPARAM, LPARAM);
MSGWINDOW_API int MsgWindowIsWindow(HWND);
MSGWINDOW_API int MsgWindowDestroy(HWND);

#ifdef __cplusplus
}
#endif
