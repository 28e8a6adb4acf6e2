#pragma once
// What one fetch of a result page brought back: the body and how the exchange
// ended, so that a failure is told as a failure and never as an empty page.
#include <string>

// Every way a fetch can end, listed once: V(outcome, name, failure, try_next)
// gives the enum FetchOutcome and its rows (search/fetch/fetch_outcomes.cpp).
// `name` is a word for messages and tests; `failure` why the search failed,
// after "搜索失败：" in the status line (null when the site gave a page);
// `try_next` whether the search goes on to the site's next address. The next
// address is tried where another address of the same site may well answer (a
// closed port, silence, an expired certificate on one mirror, a mirror that
// checks for bots or compresses its pages in a way not asked for); not where
// it would meet the same proxy or the same refusal.
#define QUENLIT_FETCH_OUTCOMES(V)                                                                        \
  /* the site answered and the body arrived to its end */                                               \
  V(kWhole, "whole", nullptr, false)                                                                     \
  /* the site answered, but the body stopped short: closed before its announced                         \
     length, less than 1 KB came within a span of the time limit, or it was cut                         \
     at the size limit */                                                                                \
  V(kIncomplete, "incomplete", nullptr, false)                                                           \
  /* no answer at all: name not found, refused, closed or reset before                                  \
     answering, a TLS failure, an address that cannot be asked */                                       \
  V(kUnreachable, "unreachable", "无法连接网站", true)                                                   \
  /* connected, but no answer came within the time limit */                                             \
  V(kNoAnswer, "no answer", "网站没有响应", true)                                                        \
  /* through a proxy (named in the settings or the system's): it could not be                           \
     connected (or its name not found) */                                                                \
  V(kProxyUnreachable, "proxy unreachable", "无法连接代理服务器", false)                                 \
  /* the proxy wants a login, or refused the one given */                                               \
  V(kProxyRefused, "proxy refused", "代理服务器拒绝访问", false)                                         \
  /* the site's certificate is not trusted, has expired or names another host                           \
     (never worked around) */                                                                            \
  V(kCertificateInvalid, "certificate invalid", "网站证书无效", true)                                    \
  /* an https page redirected to an http address: not followed */                                       \
  V(kInsecureRedirect, "insecure redirect", "网站要求转到不加密的地址", false)                           \
  /* the site answered with a bot check instead of the page */                                          \
  V(kBotCheck, "bot check", "网站要求人机验证", true)                                                    \
  /* the page came in a content coding the program did not ask for (br, zstd...) */                     \
  V(kUnreadableCoding, "unreadable coding", "网站返回了无法读取的压缩格式", true)                        \
  /* the settings ask for a proxy that cannot be used: nothing was sent (nothing                        \
     goes out directly) */                                                                               \
  V(kProxyUnusable, "proxy unusable", "代理设置有误，请检查 quenlit.ini", false)                         \
  /* the settings file is there and cannot be read (it may ask for a proxy):                            \
     nothing was sent */                                                                                 \
  V(kSettingsUnreadable, "settings unreadable", "无法读取 quenlit.ini", false)

enum class FetchOutcome {
#define QUENLIT_FETCH_OUTCOME_ENUM(outcome, name, failure, try_next) outcome,
  QUENLIT_FETCH_OUTCOMES(QUENLIT_FETCH_OUTCOME_ENUM)
#undef QUENLIT_FETCH_OUTCOME_ENUM
};

// What each outcome means to a search: its row of QUENLIT_FETCH_OUTCOMES.
struct FetchOutcomeRow {
  FetchOutcome outcome;
  const char* name;
  const char* failure;
  bool try_next;
};
const FetchOutcomeRow& fetch_outcome_row(FetchOutcome outcome);

struct FetchResult {
  std::string body;  // the bytes that arrived, whatever the outcome
  FetchOutcome outcome = FetchOutcome::kUnreachable;
  int http_status = 0;  // the answer's status code; 0 when there was no answer or it had none
};
