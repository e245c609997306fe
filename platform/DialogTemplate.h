#pragma once
// A dialog template as a constant table. A module writes its templates as constexpr data:
//
//   constexpr DialogControl kAboutControls[] = {
//       {IDOK, ControlKind::PushButton, "OK", {116, 47, 52, 18}, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
//       ...
//   };
//   constexpr DialogTemplate kAboutTemplate{100, {178, 69}, "MS Shell Dlg", 9,
//                                           WS_POPUP | WS_SYSMENU, 0, kAboutControls, "trevane"};
//
// Controls are listed in tab order. Positions and sizes are in dialog units (see DialogUnits.h).
// `module` names the resource tree the dialog's images and icons come from (ModuleResources.h).
// `context` is the translation context of its captions (marked with QT_TRANSLATE_NOOP under it);
// without one they are shown as written.

#include "WindowConstants.h"

#include <cstdint>
#include <span>

enum class ControlKind {
    PushButton,
    OwnerDrawButton,
    CheckBox,        // automatic check box
    StaticText,      // SS_NOPREFIX: '&' shown as it stands
    StaticBlackRect, // filled black rectangle
    StaticIcon,      // `text` is the number of one of the module's icons, e.g. "128"
    GroupBox,
    Edit,     // WS_BORDER, ES_AUTOHSCROLL
    ListView, // report mode with a header; LVS_SINGLESEL, LVS_NOCOLUMNHEADER
    IpAddress,
    Link,     // text with <a>...</a> markup; a click sends NM_CLICK
    ComboBox, // a drop-down list (CBS_DROPDOWNLIST), its height the closed box's; a choice sends CBN_SELCHANGE
};

struct DialogUnitRect {
    int x;
    int y;
    int cx;
    int cy;
};

struct DialogControl {
    int id;
    ControlKind kind;
    const char *text;
    DialogUnitRect rect;
    std::uint32_t style; // WS_VISIBLE, WS_DISABLED, WS_TABSTOP, WS_BORDER and the kind's own bits
};

struct DialogSize {
    int cx;
    int cy;
};

struct DialogTemplate {
    int id;
    DialogSize size;
    const char *fontName;
    int pointSize;
    std::uint32_t style;   // WS_POPUP, WS_VISIBLE, WS_SYSMENU, WS_CAPTION, WS_BORDER, WS_MINIMIZEBOX, ...
    std::uint32_t exStyle; // WS_EX_APPWINDOW: the dialog gets a taskbar entry
    std::span<const DialogControl> controls;
    const char *module;
    const char *context = nullptr;
};
