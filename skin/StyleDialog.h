#pragma once
// The skinned dialog base of the system's two dialogs. It records the window's geometry for the
// skin builders, makes m_strTitle the window text, takes the maximise box off, and gives up to
// three caption buttons their looks from one image each:
//
//   class CMyDlg : public StyleDialog {
//       CMyDlg() : StyleDialog(kTemplate102) {}
//       BOOL OnInitDialog() override
//       {
//           m_captionFlags = CAPTION_CLOSE | CAPTION_MINIMIZE | CAPTION_HELP; // before the base runs
//           m_strTitle = "...";
//           StyleDialog::OnInitDialog();
//           ...
//       }
//       BOOL OnEraseBkgnd(QImage &dc) override
//       {
//           StyleDialog::OnEraseBkgnd(dc);
//           m_bgStyle.Paint(dc, m_rcWindow);
//           return TRUE;
//       }
//   };
//
// The caption images are read from the template's module (":/<module>/png/148.png" and so on).

#include "CaptionButtons.h"
#include "Dialog.h"
#include "StyleButton.h"

#include <QRect>
#include <QString>

#include <cstdint>

class StyleDialog : public CDialog {
    Q_OBJECT
public:
    explicit StyleDialog(const DialogTemplate &dialogTemplate, QWidget *pParent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(QImage &dc) override;
    void OnWindowPosChanging(UINT flags) override;

    // Normal: the image at the corner; pressed: moved one pixel right and down; hot: brightened;
    // disabled: greyscale; background: a transparent fill. Each one stack over the client area.
    void SetImageButtonLooks(StyleButton &button, int imageId);

    // A skin's face button: normal and hot are the same transparent button base merged with the
    // image, over the button's size less one pixel; the button derives its other looks.
    static void SetFaceLooks(StyleButton &button, const char *module, int imageId);

    // The frame under every skin: `rect` filled opaque black, with a one-pixel black outline.
    static uikit::LayerStack BlackFrame(const QRect &rect);

    std::uint32_t m_captionFlags = 0;
    StyleButton m_btnClose;
    StyleButton m_btnMinimize;
    StyleButton m_btnHelp;
    QRect m_rcWindow;
    QRect m_rcClient;
    int m_bRefresh = 1;
    QString m_strTitle;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
};
