/*
 * Decides whether every site asks only the placeholder host, so that a search goes unsent, and
 * builds the message that says where a site is set.
 */
#include "search/settings/no_site.h"

#include <algorithm>

bool no_search_site_set(const SearchSettings& settings) {
  if (settings.file_unreadable) return false;
  // No sites at all, or a site without addresses, counts as unset, since std::all_of holds over
  // nothing.
  return std::all_of(settings.sites.begin(), settings.sites.end(), [](const Site& site) {
    return std::all_of(site.addresses.begin(), site.addresses.end(),
                       [](const SiteAddress& address) { return address.host == kPlaceholderSearchHost; });
  });
}

Text no_site_message(const Text& settings_path) {
  return Text(kNoSiteStatus) + "，这次搜索没有发出。\r\n\r\n" +
         "请在程序旁的设置文件 " + settings_path + " 中写上要搜索的网站，例如：\r\n\r\n" +
         "[site]\r\naddress=https://example.org\r\n\r\n" +
         "没有这个文件时，可以把程序旁的 quenlit.ini.example 复制一份，改名为 quenlit.ini，" +
         "在 [site] 下的 address= 处写上网站的地址（删掉行首的分号），保存后重新打开程序。";
}
