#pragma once
// How a send of a magnet link to the download client ended: one row each
// in QUENLIT_CLIENT_OUTCOMES, from which the enum and the table come. Only
// kSent is a success: an answer that is not a clear success is never one.
#include <optional>

#include "search/fetch/http_fetch.h"
#include "text/text.h"

// Each outcome: its name (a word for tests and logs), and the status text
// for the user, as the words before and after the client's name.
#define QUENLIT_CLIENT_OUTCOMES(X)                                                                     \
  X(kSent, "sent", "已发送到下载工具：", "")                                                          \
  /* Nothing was sent: */                                                                              \
  X(kNoClient, "no client", "尚未设置下载工具（quenlit.ini 的 [download]）", "")                        \
  X(kSettingsRefused, "settings refused", "", " 的设置有误，请检查 quenlit.ini")                        \
  X(kNotInfoHash, "no info-hash", "这条结果的特征码无效，不能发送到 ", "")                               \
  /* Sent, or tried: */                                                                                \
  X(kUnreachable, "unreachable", "无法连接 ", "")                                                      \
  X(kNoAnswer, "no answer", "", " 没有响应")                                                           \
  X(kProxyUnreachable, "proxy unreachable", "无法连接代理服务器，没有发送到 ", "")                      \
  X(kProxyRefused, "proxy refused", "代理服务器拒绝访问，没有发送到 ", "")                              \
  X(kCertificateInvalid, "certificate invalid", "", " 的证书无效")                                     \
  X(kLoginRefused, "login refused", "", " 拒绝了登录（请检查用户名、密码或密钥）")                       \
  X(kLinkRefused, "link refused", "", " 没有接受这个磁力链接")                                          \
  X(kRedirected, "redirected", "", " 的地址转到了别处（请在 quenlit.ini 中写它转到的地址）")             \
  X(kUnreadable, "unreadable", "", " 的回答无法读取")

enum class ClientOutcome {
#define QUENLIT_CLIENT_OUTCOME_KIND(kind, name, before, after) kind,
  QUENLIT_CLIENT_OUTCOMES(QUENLIT_CLIENT_OUTCOME_KIND)
#undef QUENLIT_CLIENT_OUTCOME_KIND
};

struct ClientOutcomeRow {
  ClientOutcome outcome;
  const char* name;
  const char* before_name;
  const char* after_name;
};
const ClientOutcomeRow& client_outcome_row(ClientOutcome outcome);

// The status text of `outcome` for the client the user calls `client_name`:
// "已发送到下载工具：qBittorrent", "无法连接 aria2", "Transmission 没有响应".
Text client_outcome_text(ClientOutcome outcome, const Text& client_name);

// What a send gives back: how it ended, and the HTTP status of the last
// answer (0 when none came), for a tip or a log.
struct ClientSendResult {
  ClientOutcome outcome = ClientOutcome::kUnreachable;
  int http_status = 0;
};

// How an exchange ended that brought no answer for the client's rules to
// read, as a send's outcome: no whole answer (a cut one, or one in a coding
// not asked for, is one that could not be read), or a redirect, which is
// never followed. Nothing when a whole answer came that is no redirect.
std::optional<ClientOutcome> exchange_failure(const HttpReply& reply);
