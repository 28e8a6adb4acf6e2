#pragma once
// The result list's columns, listed once: QUENLIT_RESULT_COLUMNS gives the
// enum ResultColumn, a cell's place in a row, and kColumns, from which the
// window makes the list's columns (app/result_columns_win32.cpp).
#include <array>

enum class ColumnAlignment { kLeft, kCenter };

// V(column, title, width with one site, width with several sites, alignment),
// in the list's order. Widths are pixels at 96 DPI, 0 hiding the column; both
// sets sum alike, so the list never needs a horizontal scroll bar. The site
// that gave the hit shows only when more than one site is asked.
#define QUENLIT_RESULT_COLUMNS(V)                                                  \
  V(kColNumber, "序", 30, 30, kLeft)                                               \
  V(kColTitle, "片名", 355, 275, kLeft) /* gives the site column its room */       \
  V(kColSize, "大小", 80, 80, kCenter)                                             \
  V(kColDate, "日期", 100, 100, kCenter)                                           \
  V(kColPopularity, "热度", 50, 50, kCenter)                                       \
  V(kColHash, "磁", 0, 0, kLeft) /* the info-hash, read by the result actions */   \
  V(kColLink, "迅", 0, 0, kLeft)                                                   \
  V(kColSite, "网站", 0, 80, kCenter) /* the site(s) that gave the hit */

enum ResultColumn {
#define QUENLIT_RESULT_COLUMN_ENUM(column, title, width_one_site, width_several_sites, alignment) column,
  QUENLIT_RESULT_COLUMNS(QUENLIT_RESULT_COLUMN_ENUM)
#undef QUENLIT_RESULT_COLUMN_ENUM
  kColumnCount
};

struct ColumnSpec {
  const char* title;
  int width_one_site;
  int width_several_sites;
  ColumnAlignment alignment;
};

inline constexpr std::array<ColumnSpec, kColumnCount> kColumns = {{
#define QUENLIT_RESULT_COLUMN_ROW(column, title, width_one_site, width_several_sites, alignment) \
  {title, width_one_site, width_several_sites, ColumnAlignment::alignment},
    QUENLIT_RESULT_COLUMNS(QUENLIT_RESULT_COLUMN_ROW)
#undef QUENLIT_RESULT_COLUMN_ROW
}};
