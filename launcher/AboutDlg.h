#pragma once
// The About box: name and version, maker, a link to the maker's home page and a button that
// opens the manuals folder under the launcher's working directory, or the installed user manual
// where that folder is missing.

#include "Controls.h"
#include "Dialog.h"

#include <filesystem>

class CAboutDlg : public CDialogEx {
    Q_OBJECT
public:
    CAboutDlg();
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;

    CLinkCtrl m_linkHomePage;
    QString m_strHomePage;
    // Where the installed manual is looked for from: the running program's folder.
    std::filesystem::path m_programFolder;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void OnClickHomePage(int item);
    void OnManual();
};

// The maker's home page, shown as the link's text and opened in the user's browser.
const char *HomePageAddress();
