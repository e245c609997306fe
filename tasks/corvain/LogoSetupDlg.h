#pragma once
// Logo set-up: a picture, seen as the printer will print it (at its own size, shrunk to the paper
// or fitted to it, in black and white by the method and settings chosen), stored in the printer's non-volatile memory
// under a key (or in the older form), printed to check, deleted, listed. Which logo is stored goes into the settings
// file, so the sample print puts it on its receipt. Nothing that failed half-way, and nothing the printer has no room
// for, is reported as stored.

#include "Connection.h"
#include "Controls.h"
#include "EscPosPrint.h"
#include "LogoPicture.h"
#include "SendInPieces.h"
#include "TaskStyleDialog.h"

#include <QImage>

#include <functional>
#include <optional>
#include <string>

class CLogoSetupDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    // Asks the user for a picture file; empty when none was chosen. A test gives its own.
    using ChoosePicture = std::function<std::string(QWidget *parent)>;
    CLogoSetupDlg(std::string iniPath, ChoosePicture choose);

    BOOL OnInitDialog() override;

    CComboBox m_cbPaper;
    CComboBox m_cbDither;
    CButton m_chkOlderForm;
    CButton m_chkFit;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnChoose();
    void OnUpdatePreview();
    void OnStore();
    void OnPrint();
    void OnDelete();
    void OnListLogos();
    void OnOlderForm();
    void OnPaper();

    // The settings the controls hold, or nothing (and a box saying which is wrong).
    [[nodiscard]] std::optional<logo::LogoOptions> Options();
    // The logo the key field or the older form names, or nothing (and a box).
    [[nodiscard]] std::optional<printer::escpos::StoredLogo> Logo();
    // Opens the saved port beside the window (`what` shown meanwhile) and runs `talk` there; then
    // `then` on the window's thread. When the printer cannot be reached, does not answer or stops
    // taking bytes, a box says why, after `failure`; a Cancel is said in the status line.
    using Talk = std::function<void(printer::Connection &, const printer::SendProgress &)>;
    void WithPrinter(const QString &what, const QString &failure, Talk talk, std::function<void()> then);
    void Report(const QString &text);

    std::string m_iniPath;
    ChoosePicture m_choose;
    QImage m_picture;
    std::optional<logo::MonoImage> m_logo;
};
