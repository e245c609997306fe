#pragma once
// Message boxes: the dialog's own (CDialog::MessageBox) and the application-level box
// (AfxMessageBox, OK button, caption = the application's name). Both go through one hook so a
// test sees every box and answers it without anything being shown.

#include "WindowConstants.h"

#include <QString>

#include <functional>

class QWidget;

enum class MessageBoxKind { Dialog, Application };

struct MessageBoxRequest {
    MessageBoxKind kind;
    QString text; // "\n" is a line break
    QString caption;
    UINT type; // MB_OK or MB_YESNO, with an optional MB_ICON* value
};

// Returns IDOK, IDYES or IDNO. Installing a hook returns the previous one; an empty function
// brings back the real boxes.
using MessageBoxHook = std::function<int(const MessageBoxRequest &)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows the box modally (Yes is the default button of a Yes/No box) or hands it to the hook.
// The box belongs to `parent`'s window: centred on it and transient for it, so the window manager
// keeps it above; in the middle of the screen while that window is not shown, or without one.
int ShowMessageBox(const MessageBoxRequest &request, QWidget *parent);

// The application's name is the caption of AfxMessageBox. Each module sets its own at load
// (the launcher "Trevane", the Ethernet library its file name without extension); until then
// the running program's name is used.
void AfxSetAppName(const QString &name);
QString AfxGetAppName();

// The box belongs to the active window (or the modal one, while another program has the focus).
int AfxMessageBox(const QString &text, UINT type = MB_OK, UINT helpContext = 0);
