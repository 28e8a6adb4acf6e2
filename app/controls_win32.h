#pragma once
// The main window's controls, listed once: QUENLIT_CONTROLS gives the enum
// Control, their names and ids, and the table they are created and laid out
// from (window_controls_win32.cpp). The popup menu 菜单 (created seventh in
// the design) is not a window and is built when shown; the records of every
// hit are collected by the window itself, not in a hidden edit box.
#include <windows.h>

#include <commctrl.h>

// The two fonts of the controls: the default GUI font and one 14 pixels high.
enum class ControlFont { Gui, Px14 };

constexpr DWORD kEditStyle = WS_CHILD | WS_TABSTOP | ES_LEFT;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;

// V(control, name in the window design, class, style, extended style, x, y,
// width, height, text, font), in creation order; places and sizes in pixels
// at 96 DPI.
#define QUENLIT_CONTROLS(V)                                                                                   \
  /* SS_NOTIFY: the mouse reaches the label, and with it the label's tip. */                                  \
  V(StatusLabel, "透明标签1", WC_STATICW, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOTIFY, WS_EX_TRANSPARENT,    \
    218, 297, 182, 16, "多次点击下一页可批量搜索", Gui)                                                         \
  V(PageUnitLabel, "标签3", WC_STATICW, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0,                  \
    70, 297, 17, 15, "页", Gui)                                                                                \
  V(PagePrefixLabel, "标签2", WC_STATICW, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0,                \
    5, 297, 19, 15, " 第", Gui)                                                                                \
  V(NextPage, "下一页", WC_BUTTONW, kButtonStyle, 0, 540, 293, 72, 20, "下一页", Gui)                         \
  V(PreviousPage, "上一页", WC_BUTTONW, kButtonStyle, 0, 459, 293, 72, 20, "上一页", Gui)                     \
  V(PageBox, "编辑框1", WC_EDITW, kEditStyle | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,     \
    30, 294, 34, 18, "", Gui)                                                                                  \
  V(SearchButton, "按钮_搜索", WC_BUTTONW, kButtonStyle, 0, 486, 6, 130, 27, "搜索", Px14)                    \
  V(KeywordBox, "编辑框_搜索内容", WC_EDITW, kEditStyle | WS_VISIBLE | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,      \
    8, 5, 464, 27, "", Gui)                                                                                    \
  /* A virtual list: its rows live in the window's ResultList. Clipping its                                   \
     header out spares the header a repaint whenever rows are drawn anew. */                                  \
  V(ResultList, "超级列表框1", WC_LISTVIEWW,                                                                   \
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDATA,         \
    WS_EX_CLIENTEDGE, 0, 37, 632, 251, "", Px14)

enum class Control {
#define QUENLIT_CONTROL_ENUM(control, ...) control,
  QUENLIT_CONTROLS(QUENLIT_CONTROL_ENUM)
#undef QUENLIT_CONTROL_ENUM
  Count
};

constexpr int kFirstControlId = 1001;
constexpr int control_id(Control control) { return kFirstControlId + static_cast<int>(control); }
