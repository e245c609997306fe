#pragma once
// The launcher's only window: seven task tiles (six tasks and EXIT), the caption buttons "M",
// "?" and "E", and hidden controls that only mark positions for the skin. Every word on it is a
// picture; it can be dragged by any point of its surface.

#include "StyleDialog.h"
#include "TaskLibraries.h"

#include <QIcon>

#include <array>

class CORVIK100SetDlg : public StyleDialog {
    Q_OBJECT
public:
    explicit CORVIK100SetDlg(const TaskEntries &tasks, QWidget *pParent = nullptr);
    ~CORVIK100SetDlg() override;

    BOOL OnInitDialog() override;
    void OnSysCommand(UINT nID, long lParam) override;
    LRESULT OnNcHitTest(QPoint screenPoint) override;
    BOOL OnEraseBkgnd(QImage &dc) override;

    QIcon m_hIcon;
    StyleButton m_btnPortSetup; // 1000, Harnel
    StyleButton m_btnCorvain;   // 1001
    StyleButton m_btnGrivel;    // 1002
    StyleButton m_btnTasmer;    // 1005
    StyleButton m_btnWicken;    // 1004
    StyleButton m_btnExit;      // 1006
    StyleButton m_btnDeltor;    // 1003
    Style m_bgStyle;
    std::array<CStatic, 7> m_stcMarks; // 1009 (below the title bar) and the labels 1010 to 1015
    CStatic m_stcDeltorMark;           // 1016
    int m_nTitleImage = 150;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

private:
    void BuildSkin();
    // Logo set-up, user set-up, firmware download and sample print: locked until the printer is
    // ready.
    [[nodiscard]] std::array<StyleButton *, 4> LockedTiles();
    // The look first, then the window, tile by tile.
    void SetLockedTilesAvailable(bool available);
    void NameTiles();
    void DescribeLocks(bool available);
    // Locks or unlocks the locked tiles by the record's ready byte.
    void ApplyAvailabilityRule();
    void RunTask(TaskModuleEntryFunction entry, bool takeResult);

    void OnPortSetup();
    void OnLogoSetup();
    void OnUserSetup();
    void OnPrintSample();
    void OnNetworkSetup();
    void OnFirmwareDownload();

    TaskEntries m_tasks;
};
