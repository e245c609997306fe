#pragma once
// Data exchange between a dialog's controls and its members, run by CDialog::UpdateData:
// loading (FALSE) writes members into controls, saving (TRUE) reads and checks them. A refused
// text shows its message, puts the focus on the control and ends the whole exchange as failed.

#include "DialogInteger.h"
#include "WindowConstants.h"

#include <QString>

#include <optional>
#include <string_view>

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog *dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    // Ends the exchange: UpdateData returns FALSE.
    [[noreturn]] void Fail(int controlId);

    CDialog *m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// Thrown by Fail, caught by UpdateData; never leaves the dialog layer.
struct DataExchangeFailure {
    int controlId;
};

// Binds a member to control `id` (in both directions).
void DDX_Control(CDataExchange *pDX, int id, CWnd &control);
// A signed decimal integer: decimal digits after an optional sign, blanks around allowed.
// Anything else shows platform::kIntegerRequiredMessage in the application's box and fails.
void DDX_Text(CDataExchange *pDX, int id, int &value);
void DDX_Text(CDataExchange *pDX, int id, QString &value);
// 0 unchecked, 1 checked.
void DDX_Check(CDataExchange *pDX, int id, int &value);
