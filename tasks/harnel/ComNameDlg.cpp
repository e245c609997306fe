/*
 * Shows the free COM names in a list and hands back the one picked. The rows are added in the
 * order of m_freeNames, so a row number is also an index into that vector, and OnOK relies on
 * this. The caller runs DoModal and reads m_chosen after IDOK; after Cancel it stays empty.
 */
#include "ComNameDlg.h"

#include "CaptionButtons.h"

#include <QCoreApplication>

namespace {

inline constexpr int IDD_COM_NAME = 3130;
inline constexpr int IDC_COM_PROMPT = 3131;
inline constexpr int IDC_COM_NAME = 3132;

constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kInput = WS_VISIBLE | WS_TABSTOP;

constexpr DialogControl kControls[] = {
    {IDC_TASK_CAPTION, ControlKind::StaticText, "", {10, 8, 200, 12}, kShown | SS_NOPREFIX},
    {IDC_COM_PROMPT, ControlKind::StaticText, "", {16, 38, 212, 34}, kShown | SS_NOPREFIX},
    {IDC_STATIC, ControlKind::StaticText, QT_TRANSLATE_NOOP("PortSetup", "COM name"), {16, 80, 56, 8}, kShown},
    {IDC_COM_NAME, ControlKind::ComboBox, "", {76, 78, 70, 13}, kInput},
    {IDOK,
     ControlKind::PushButton,
     QT_TRANSLATE_NOOP("PortSetup", "OK"),
     {122, 104, 50, 16},
     kInput | BS_DEFPUSHBUTTON},
    {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("PortSetup", "Cancel"), {178, 104, 50, 16}, kInput},
    {IDC_CAPTION_CLOSE, ControlKind::PushButton, "E", {216, 6, 20, 15}, kInput},
};

constexpr DialogTemplate kComNameTemplate{IDD_COM_NAME, {242, 128},  "MS Shell Dlg", 9, WS_POPUP | WS_SYSMENU, 0,
                                          kControls,    kTaskModule, "PortSetup"};

} // namespace

CComNameDlg::CComNameDlg(QString device, std::vector<std::string> freeNames)
    : TaskStyleDialog(kComNameTemplate), m_device(std::move(device)), m_freeNames(std::move(freeNames))
{
}

void CComNameDlg::DoDataExchange(CDataExchange *pDX)
{
    // Ties m_cbName to its control; until this has run the list cannot be filled.
    TaskStyleDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COM_NAME, m_cbName);
}

BOOL CComNameDlg::OnInitDialog()
{
    // The title is set before the base class sets the dialog up, while the prompt and list need
    // the controls and so come after it.
    m_strTitle = QCoreApplication::translate("PortSetup", "COM name");
    TaskStyleDialog::OnInitDialog();
    SetDlgItemText(IDC_COM_PROMPT, QCoreApplication::translate(
                                       "PortSetup", "%1 has no COM name yet. Which one should it have? Programs then "
                                                    "reach it by that name, whichever order adapters are plugged in.")
                                       .arg(m_device));
    for (const std::string &name : m_freeNames)
        m_cbName.AddString(QString::fromStdString(name));
    // Row 0 is the first free name, the lowest when the caller passes them in ascending order.
    m_cbName.SetCurSel(0);
    return TRUE;
}

void CComNameDlg::OnOK()
{
    // With no names the selection is -1 and OK does nothing: the dialog stays open until it is
    // cancelled. The sign is tested before the cast, which would turn -1 into a huge index.
    const int chosen = m_cbName.GetCurSel();
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= m_freeNames.size())
        return;
    m_chosen = m_freeNames[static_cast<std::size_t>(chosen)];
    TaskStyleDialog::OnOK();
}
