#pragma once

#include "MsgWindow.h"
#include "MyQueue.h"

// The instance that lives from an open entry to the close entry.
class CCtrlPortDLL {
public:
    explicit CCtrlPortDLL(HWND notifyWnd) : m_hNotifyWnd(notifyWnd) {}

    MyQueue m_DeliverQueue; // received bytes handed out by reads
    HWND m_hNotifyWnd;      // given to the open entry; never tested
};
