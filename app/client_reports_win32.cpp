/*
 * Clears the sending flag first, so another send can start, then reports the outcome: a success in
 * the status line, anything else in a warning box.
 */
#include "app/client_reports_win32.h"

#include "search/fetch/site_address.h"
#include "win32/message_box_win32.h"

LRESULT on_client_sent(MainWindow& window, const ClientSent& sent) {
  window.sends.ended();
  const DownloadClientSettings& client = window.sends.settings();
  const Text said = client_outcome_text(sent.result.outcome, client.shown_name());
  if (sent.result.outcome == ClientOutcome::kSent) {
    // Without a title, the tip repeats the outcome text.
    window.status.show(StatusLine{said, sent.title.empty() ? said : said + "\r\n" + sent.title});
    return 0;
  }
  message_box(said + "\r\n\r\n地址：" + address_text(client.target("")), "提示", MB_OK | MB_ICONWARNING);
  return 0;
}
