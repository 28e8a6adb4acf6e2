#include "app/result_columns_win32.h"

#include <commctrl.h>

#include <array>
#include <cstddef>
#include <string>

#include "search/page/result_columns.h"
#include "win32/dpi_win32.h"
#include "win32/wide_text_win32.h"

namespace {

// With one site the list has the seven columns it always had; the site
// column comes only when there are several sites to tell apart.
std::size_t columns_for(ListSites sites) {
  return sites == ListSites::Several ? kColumns.size() : static_cast<std::size_t>(kColSite);
}

int column_width(std::size_t column, ListSites sites, UINT dpi) {
  const ColumnSpec& spec = kColumns[column];
  return scale_to_dpi(sites == ListSites::Several ? spec.width_several_sites : spec.width_one_site, dpi);
}

int column_format(ColumnAlignment alignment) {
  return alignment == ColumnAlignment::kCenter ? LVCFMT_CENTER : LVCFMT_LEFT;
}

// The shown columns in their own order, then the hidden ones: the site
// column stands right after 热度 in the header's order too, not only in
// pixels behind two columns of no width. With one site that is the columns'
// own order.
void order_columns(HWND list, ListSites sites) {
  std::array<int, kColumnCount> order{};
  std::size_t next = 0;
  for (bool shown : {true, false}) {
    for (std::size_t i = 0; i < columns_for(sites); ++i) {
      if ((column_width(i, sites, kDesignDpi) > 0) == shown) order[next++] = static_cast<int>(i);
    }
  }
  SendMessageW(list, LVM_SETCOLUMNORDERARRAY, next, reinterpret_cast<LPARAM>(order.data()));
}

}  // namespace

void set_up_columns(HWND list, ListSites sites, UINT dpi) {
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, RGB(255, 255, 255));
  SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  for (std::size_t i = 0; i < columns_for(sites); ++i) {
    std::wstring title = to_wide(kColumns[i].title);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.fmt = column_format(kColumns[i].alignment);
    column.cx = column_width(i, sites, dpi);
    column.pszText = title.data();
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
  order_columns(list, sites);
}

void scale_columns(HWND list, ListSites sites, UINT dpi) {
  for (std::size_t i = 0; i < columns_for(sites); ++i) {
    SendMessageW(list, LVM_SETCOLUMNWIDTH, i, MAKELPARAM(column_width(i, sites, dpi), 0));
  }
}
