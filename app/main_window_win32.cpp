/*
 * Builds the window's parts from one shared settings object, using the built-in site alone when
 * none is given, and answers the result actions' reads of sites, addresses and sends.
 */
#include "app/main_window_win32.h"

#include <utility>
#include <vector>

#include "actions/result_menu_win32.h"
#include "win32/message_box_win32.h"

const char kWindowCaption[] = "Quenlit BY：Dolventh";

namespace {

std::shared_ptr<const SearchSettings> given_or_built_in(std::shared_ptr<const SearchSettings> settings) {
  return settings ? std::move(settings) : std::make_shared<const SearchSettings>(SearchSettings{{built_in_site()}});
}

}  // namespace

// Members start in declaration order, so settings_ is already set when sends reads *settings_.
MainWindow::MainWindow(std::shared_ptr<const SearchSettings> settings)
    : settings_(given_or_built_in(std::move(settings))),
      link(std::make_shared<WindowLink>()),
      searches(link),
      sends(link, *settings_) {}

MainWindow::~MainWindow() {
  if (HWND window = handle()) DestroyWindow(window);
}

SiteAddress MainWindow::answering_address(std::size_t site) {
  const std::vector<Site>& sites = settings_->sites;
  if (site >= sites.size() || sites[site].addresses.empty()) return SiteAddress{};
  const std::size_t answered = searches.addresses().answered_last(site).value_or(0);
  // The address that answered last for the site, or the first when none has answered yet or the
  // index no longer fits; for example, index 3 with two addresses gives address 0.
  return sites[site].addresses[answered < sites[site].addresses.size() ? answered : 0];
}

void MainWindow::show_menu(int x, int y) { show_result_menu_at(handle(), *this, x, y); }

void MainWindow::send_to_client(const SelectedRow& row) {
  if (!sends.start(row.hash, row.title)) message_box("没有发送到下载工具：程序出错", "提示", MB_OK | MB_ICONWARNING);
}
