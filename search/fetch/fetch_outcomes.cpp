#include "search/fetch/fetch_result.h"

#include <iterator>

namespace {

// The next address is tried where another address of the same site may well
// answer (a closed port, silence, an expired certificate on one mirror, a
// mirror that checks for bots or compresses its pages in a way not asked
// for); not where it would meet the same proxy or the same refusal.
constexpr FetchOutcomeRow kOutcomes[] = {
    {FetchOutcome::kWhole, "whole", nullptr, false},
    {FetchOutcome::kIncomplete, "incomplete", nullptr, false},
    {FetchOutcome::kUnreachable, "unreachable", "无法连接网站", true},
    {FetchOutcome::kNoAnswer, "no answer", "网站没有响应", true},
    {FetchOutcome::kProxyUnreachable, "proxy unreachable", "无法连接代理服务器", false},
    {FetchOutcome::kProxyRefused, "proxy refused", "代理服务器拒绝访问", false},
    {FetchOutcome::kCertificateInvalid, "certificate invalid", "网站证书无效", true},
    {FetchOutcome::kInsecureRedirect, "insecure redirect", "网站要求转到不加密的地址", false},
    {FetchOutcome::kBotCheck, "bot check", "网站要求人机验证", true},
    {FetchOutcome::kUnreadableCoding, "unreadable coding", "网站返回了无法读取的压缩格式", true},
    // The settings ask for a proxy that cannot be used: nothing goes out directly.
    {FetchOutcome::kProxyUnusable, "proxy unusable", "代理设置有误，请检查 quenlit.ini", false},
    // The settings file is there and cannot be read: it may ask for a proxy.
    {FetchOutcome::kSettingsUnreadable, "settings unreadable", "无法读取 quenlit.ini", false},
};

}  // namespace

const FetchOutcomeRow& fetch_outcome_row(FetchOutcome outcome) {
  for (const FetchOutcomeRow& row : kOutcomes) {
    if (row.outcome == outcome) return row;
  }
  return kOutcomes[std::size(kOutcomes) - 1];
}
