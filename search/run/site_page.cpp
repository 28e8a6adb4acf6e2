#include "search/run/site_page.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "search/fetch/address_rotation.h"
#include "search/fetch/bot_check.h"
#include "search/page/page_decoding.h"

namespace {

using Clock = std::chrono::steady_clock;

// While a page has been arriving for more than a second, the window is told
// how much has come, a few times a second at most.
class ArrivalReport {
public:
  explicit ArrivalReport(ResultWindow& window) : window_(window) {}

  void arrived(std::size_t bytes) {
    const Clock::time_point now = Clock::now();
    if (bytes == 0) {  // a new answer's head: its body starts now
      started_ = now;
      return;
    }
    if (now - started_ < kQuietStart || now - last_told_ < kLeastInterval) return;
    last_told_ = now;
    window_.page_arriving(bytes);
  }

private:
  static constexpr std::chrono::seconds kQuietStart{1};
  static constexpr std::chrono::milliseconds kLeastInterval{250};
  ResultWindow& window_;
  Clock::time_point started_ = Clock::now();
  Clock::time_point last_told_{};
};

bool overtaken(const SearchServices& services) { return services.overtaken && services.overtaken->stopped(); }

// The fetched bytes as the page's text, up to its first zero byte, decoded
// in the layout's page encoding over the bytes themselves, and the layout's
// patterns over it.
void read_page_text(std::string body, const PageLayout& layout, SitePage& out) {
  out.text = std::make_shared<const Text>(
      decode_page_text(std::move(body), layout.page_encoding == TextEncoding::kUtf8));
  for (std::size_t i = 0; i < out.objects.size(); ++i) out.objects[i].create(layout.patterns[i], out.text);
}

// A page that came, holds a challenge's marks (ASCII, so read in the text as
// well as in the bytes) and gives no hit by the site's own title pattern.
bool is_bot_check(const SitePage& page) {
  if (page.outcome != FetchOutcome::kWhole && page.outcome != FetchOutcome::kIncomplete) return false;
  return holds_bot_check_marks(*page.text) && page.objects[0].match_count() == 0;
}

// The site's addresses in the order they are asked, the one that answered
// last first; none when the settings could not be read.
std::vector<std::size_t> addresses_to_ask(std::size_t site_index, const SearchServices& services) {
  if (services.settings->file_unreadable) return {};
  const std::size_t count = services.settings->sites.at(site_index).addresses.size();
  return services.addresses ? services.addresses->order(site_index, count) : address_order(count, 0);
}

}  // namespace

void read_site_page(std::size_t site_index, std::int32_t page, const Text& keyword, const SearchServices& services,
                    SitePage& out) {
  const Site& site = services.settings->sites.at(site_index);
  ArrivalReport report(services.window);
  FetchWatch watch;
  watch.arrived = [&report](std::size_t bytes) { report.arrived(bytes); };
  const Text path =
      search_page_path(site.layout.path, keyword, page, site.layout.keyword_encoding == TextEncoding::kUtf8);
  // Settings that could not be read may ask for a proxy: no address is asked.
  if (services.settings->file_unreadable) out.outcome = FetchOutcome::kSettingsUnreadable;
  const std::vector<std::size_t> order = addresses_to_ask(site_index, services);
  for (const std::size_t address : order) {
    // An overtaken search tries no further address.
    if (overtaken(services) && address != order.front()) break;
    FetchResult fetched = services.fetch(site.addresses[address].at(path), site.route(), watch);
    out.outcome = fetched.outcome;
    out.http_status = fetched.http_status;
    read_page_text(std::move(fetched.body), site.layout, out);
    if (is_bot_check(out)) out.outcome = FetchOutcome::kBotCheck;
    if (site_answered(out.outcome, out.http_status)) {
      if (services.addresses) services.addresses->answered(site_index, address);
      break;
    }
    if (!try_next_address(out.outcome, out.http_status)) break;
  }
  if (!out.text) read_page_text(std::string(), site.layout, out);  // no address to ask
  services.page_text.publish(out.text);
}
