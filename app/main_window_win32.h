#pragma once
// The main window: the one object that owns everything the window keeps, its
// controls and their fonts, the status line and its tip, the result list, the
// focus memory, the keyword box's memory, the settings, the searches and the
// sends to the download client. The window procedure finds it from the
// window's handle (GWLP_USERDATA, set at WM_NCCREATE from CreateWindowExW's
// last argument: window_procedure_win32.h). Whoever opens the window owns the
// object (wWinMain on its stack, a test its fixture), which outlives the
// window's handle. It lives on the window's thread; jobs on other threads
// reach the window only through what the searches and the sends hand them
// (search_jobs_win32.h, client_sends_win32.h).
// It implements the seam ResultView for the result actions by handing on to
// its parts, and hands ResultWindow to the workers (MainResultWindow).
#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>

#include "actions/result_view.h"
#include "app/client_sends_win32.h"
#include "app/focus_memory_win32.h"
#include "app/keyword_box_win32.h"
#include "app/result_list_win32.h"
#include "app/search_runner_win32.h"
#include "app/status_line_win32.h"
#include "app/window_controls_win32.h"
#include "app/window_link_win32.h"
#include "search/settings/site.h"
#include "text/text.h"

extern const char kWindowCaption[];
constexpr int kWindowWidth = 629;
constexpr int kWindowHeight = 356;

class MainWindow : public ResultView {
  // First: the parts below are made from it.
  const std::shared_ptr<const SearchSettings> settings_;

public:
  // The window's searches carry `settings`, the same for the whole run.
  explicit MainWindow(std::shared_ptr<const SearchSettings> settings);
  // Destroys the window if it is still there.
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The window while it is open: null before it is created and from the
  // moment it is being destroyed. Any thread.
  HWND handle() const { return link->window(); }
  const std::shared_ptr<const SearchSettings>& shared_settings() const { return settings_; }
  // Gives the focus to `control` (focus_memory_win32.h).
  void focus_control(Control control) { focus.focus(controls.handle(control)); }

  // The window's handle for jobs on other threads, shared with each of them.
  const std::shared_ptr<WindowLink> link;
  WindowControls controls;
  StatusLineLabel status;
  // Its rows and collected text outlive the window's handle.
  ResultList results;
  FocusMemory focus;
  KeywordBox keywords;
  SearchRunner searches;
  // Hits sent to the download client of the settings.
  ClientSends sends;

  // --- ResultView, as the result actions read the window ----------------------
  int row_count() override { return results.row_count(); }
  std::optional<Text> selected_hash() override { return results.selected_hash(); }
  std::optional<SelectedRow> selected_row() override { return results.selected_row(); }
  const SearchSettings& settings() override { return *settings_; }
  SiteAddress answering_address(std::size_t site) override;
  Text collected_text() override { return results.collected_text(); }
  // A chosen item comes back as WM_COMMAND once this has returned.
  void show_menu(int x, int y) override;
  ScreenPoint keyboard_menu_point() override { return results.keyboard_menu_point(); }
  bool sending_to_client() override { return sends.sending(); }
  void send_to_client(const SelectedRow& row) override;

};
