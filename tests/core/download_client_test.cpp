// Sending a hit's magnet link to a download client, over a scripted client
// that answers each request as the real programs do (their answers written
// out here as their documentation and the daemons themselves give them).
#include "search/download/client_session.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "search/download/aria2_rules.h"
#include "search/download/qbittorrent_rules.h"
#include "search/download/transmission_rules.h"
#include "search/fetch/http_request.h"
#include "tests/core/scripted_steps.h"

namespace {

// One answer: how sending ends, then the steps.
struct Answer {
  // ScriptedTransport::send returns this. kUnreachable makes the connection fail before any step
  // is played.
  FetchOutcome sending = FetchOutcome::kWhole;
  std::vector<Step> steps;
};

// A whole answer with its length, then the connection closes.
Answer http(int status, const std::string& reason, const std::string& body, const std::string& headers = "") {
  // Writes the status line, the extra headers (each must end in CRLF), a Content-Length equal to
  // the body size, and the body, then closes. For example, http(200, "OK", "Ok.") gives a
  // Content-Length of 3 followed by "Ok.".
  return {FetchOutcome::kWhole,
          {bytes("HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers +
                 "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body),
           kClose}};
}
// Sending fails, so no bytes ever arrive.
const Answer kUnreachable{FetchOutcome::kUnreachable, {}};
// Sending succeeds, but the connection closes before a single byte arrives; the cases expect
// "unreachable".
const Answer kNoWord{FetchOutcome::kWhole, {kClose}};
// Sending succeeds and then nothing arrives, so the exchange ends on the route's time limit; the
// cases expect "no answer".
const Answer kStalls{FetchOutcome::kWhole, {kSilence}};

// Plays one Answer as the connection: send ignores its deadline and returns the fixed outcome, and
// receive hands out the scripted bytes at most `most` at a time. It never reports a proxy or TLS.
class ScriptedTransport : public HttpTransport {
public:
  explicit ScriptedTransport(const Answer& answer) : sending_(answer.sending) { steps_.load(answer.steps); }
  FetchOutcome send(Clock::time_point) override { return sending_; }
  Received receive(std::string_view& out, std::size_t most, Clock::time_point) override {
    return steps_.receive(out, most);
  }
  bool proxied() const override { return false; }
  bool came_over_tls() override { return false; }

private:
  FetchOutcome sending_;
  StepPlayer steps_;
};

// A client that answers its requests in turn from its script (and is
// unreachable once the script has run out), and remembers each request.
struct ScriptedClient {
  // Answers are taken from the front, one per request. asked and routes grow together, so index i
  // of each belongs to the i-th request.
  std::deque<Answer> answers;
  std::vector<HttpRequest> asked;
  std::vector<FetchRoute> routes;

  // The callback captures this, so the client must outlive every send that uses it. Once the queue
  // is empty, each further request gets kUnreachable; an extra request therefore shows in the
  // outcome and in asked.size().
  OpenTransport open() {
    return [this](const HttpRequest& request, const FetchRoute& route) {
      asked.push_back(request);
      routes.push_back(route);
      Answer answer = kUnreachable;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      return std::make_unique<ScriptedTransport>(answer);
    };
  }
};

const Text kHash = "0123456789abcdef0123456789ABCDEF01234567";
// The title's quote, backslash, space and Chinese (中, code page 936 D6 D0:
// UTF-8 E4 B8 AD) escaped as link values.
const Text kTitle = "a\"b\\c \xD6\xD0";
// The expected link keeps the hash's mixed case. Its dn value is the title in UTF-8,
// percent-escaped, so the quote becomes %22 and the 936 pair D6 D0 becomes %E4%B8%AD.
const Text kLink = "magnet:?xt=urn:btih:0123456789abcdef0123456789ABCDEF01234567&xl&dn=a%22b%5Cc%20%E4%B8%AD";

DownloadClientSettings client_of(DownloadClientKind kind) {
  DownloadClientSettings client;
  client.kind = kind;
  return client;
}

const char* name_of(ClientOutcome outcome) { return client_outcome_row(outcome).name; }

// No trackers are passed, so the link sent is exactly kLink.
ClientSendResult send(DownloadClientSession& session, ScriptedClient& client) {
  return session.send(kHash, kTitle, {}, client.open());
}

// ---- aria2 ----

const std::string kAria2Sent = R"({"id":"quenlit","jsonrpc":"2.0","result":"2089b05ecca3d829"})";
const std::string kAria2Unauthorized = R"({"id":"quenlit","jsonrpc":"2.0","error":{"code":1,"message":"Unauthorized"}})";

TEST(DownloadClientAria2, TheCallCarriesTheSecretAndTheLinkAsJsonStrings) {
  DownloadClientSettings settings = client_of(DownloadClientKind::kAria2);
  // The quote and backslash must be JSON-escaped and the 936 bytes converted to UTF-8 before
  // "token:" is put in front.
  settings.secret = "s\"e\\c \xC3\xDC";  // 密: UTF-8 E5 AF 86
  settings.address = ClientAddress{SiteAddress{false, "192.168.1.5", 6800}, ""};
  DownloadClientSession session(settings);
  ScriptedClient client;
  client.answers = {http(200, "OK", kAria2Sent)};
  EXPECT_STREQ(name_of(send(session, client).outcome), "sent");
  ASSERT_EQ(client.asked.size(), 1u);
  const HttpRequest& request = client.asked[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target.host, "192.168.1.5");
  EXPECT_EQ(request.target.port, 6800);
  EXPECT_EQ(request.target.path, "/jsonrpc");
  EXPECT_EQ(request.content_type, "application/json");
  const nlohmann::json call = nlohmann::json::parse(request.body);
  EXPECT_EQ(call.at("jsonrpc"), "2.0");
  EXPECT_EQ(call.at("id"), "quenlit");
  EXPECT_EQ(call.at("method"), "aria2.addUri");
  // params holds the token string first, then an array with the one link.
  EXPECT_EQ(call.at("params"), nlohmann::json::parse("[\"token:s\\\"e\\\\c \xE5\xAF\x86\", [\"" + kLink + "\"]]"));
  // Reached directly, within its own limits.
  EXPECT_EQ(client.routes[0].proxy.kind, ProxySetting::Kind::kDirect);
  // 1 MiB, the most the answer body may be.
  EXPECT_EQ(client.routes[0].body_limit, size_t{1} << 20);
  EXPECT_EQ(client.routes[0].time_limit, std::chrono::seconds(15));

  // Without a secret there is no token at all.
  DownloadClientSession open_session(client_of(DownloadClientKind::kAria2));
  client.answers = {http(200, "OK", kAria2Sent)};
  send(open_session, client);
  ASSERT_EQ(client.asked.size(), 2u);
  EXPECT_EQ(client.asked[1].target.host, "127.0.0.1");
  EXPECT_EQ(client.asked[1].target.port, 6800);
  EXPECT_EQ(nlohmann::json::parse(client.asked[1].body).at("params"), nlohmann::json::parse("[[\"" + kLink + "\"]]"));
}

// Each row: the answers, what the send gives and how many requests it made.
struct SendCase {
  const char* name;
  std::vector<Answer> answers;
  const char* outcome;
  size_t requests;
  // The HTTP status that was read; 0 when no status line arrived at all.
  int status;
};

// Each case gets a fresh session and client, so no cookie or session id carries over from one case
// to the next. SCOPED_TRACE labels any failure with the case name.
void expect_sends(const DownloadClientSettings& settings, const std::vector<SendCase>& cases) {
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadClientSession session(settings);
    ScriptedClient client;
    client.answers.assign(c.answers.begin(), c.answers.end());
    const ClientSendResult result = send(session, client);
    EXPECT_STREQ(name_of(result.outcome), c.outcome);
    EXPECT_EQ(client.asked.size(), c.requests);
    EXPECT_EQ(result.http_status, c.status);
  }
}

TEST(DownloadClientAria2, EachAnswerGivesItsOutcome) {
  // The header promises more bytes than the 30 that arrive before the close. The status line was
  // read, so the case expects 200 with "unreadable".
  const std::string cut = "HTTP/1.1 200 OK\r\nContent-Length: 62\r\n\r\n" + kAria2Sent.substr(0, 30);
  // aria2 answers a bad secret with HTTP 400 and a JSON error, and the case expects "login
  // refused" from its "Unauthorized" message. A 302 is reported as "redirected" after one request;
  // it is not followed.
  expect_sends(client_of(DownloadClientKind::kAria2),
               {
                   {"sent", {http(200, "OK", kAria2Sent)}, "sent", 1, 200},
                   {"a wrong secret", {http(400, "Bad Request", kAria2Unauthorized)}, "login refused", 1, 400},
                   {"a link it will not take",
                    {http(400, "Bad Request", R"({"id":"quenlit","jsonrpc":"2.0","error":{"code":1,"message":"No URI to download."}})")},
                    "link refused", 1, 400},
                   {"an old HTTP login refused", {http(401, "Unauthorized", "")}, "login refused", 1, 401},
                   {"another call's answer",
                    {http(200, "OK", R"({"id":"other","jsonrpc":"2.0","result":"2089b05ecca3d829"})")}, "unreadable", 1,
                    200},
                   {"a result that names nothing", {http(200, "OK", R"({"id":"quenlit","jsonrpc":"2.0","result":""})")},
                    "unreadable", 1, 200},
                   {"a page, not JSON", {http(200, "OK", "<html>router login</html>")}, "unreadable", 1, 200},
                   {"JSON, but not an object", {http(200, "OK", "[\"2089b05ecca3d829\"]")}, "unreadable", 1, 200},
                   {"a cut answer", {{FetchOutcome::kWhole, {bytes(cut), kClose}}}, "unreadable", 1, 200},
                   {"no HTTP", {{FetchOutcome::kWhole, {bytes("SSH-2.0-OpenSSH_9.2\r\n"), kClose}}}, "unreadable", 1, 0},
                   {"silence", {kStalls}, "no answer", 1, 0},
                   {"closed without a word", {kNoWord}, "unreachable", 1, 0},
                   {"nobody there", {kUnreachable}, "unreachable", 1, 0},
                   {"a redirect, not followed", {http(302, "Found", "", "Location: http://elsewhere.test/jsonrpc\r\n")},
                    "redirected", 1, 302},
               });
}

// ---- qBittorrent ----

const Answer kLoggedIn = http(200, "OK", "Ok.", "Set-Cookie: SID=f0Cj+Yw/8NQ2; HttpOnly; path=/; SameSite=Strict\r\n");
const Answer kAdded = http(200, "OK", "Ok.");
const Answer kForbidden = http(403, "Forbidden", "Forbidden");

// The password holds characters that form encoding must escape, plus 936 bytes that must become
// UTF-8. secure, port 8443 and the "/qbt" prefix all show up in every request target.
DownloadClientSettings qbittorrent_with_login() {
  DownloadClientSettings settings = client_of(DownloadClientKind::kQbittorrent);
  settings.user = "admin";
  settings.password = "p@ss w\xC3\xDC&=";  // 密: UTF-8 E5 AF 86
  settings.address = ClientAddress{SiteAddress{true, "nas", 8443}, "/qbt"};
  return settings;
}

TEST(DownloadClientQbittorrent, LogsInThenAddsTheLinkWithTheCookie) {
  DownloadClientSession session(qbittorrent_with_login());
  ScriptedClient client;
  client.answers = {kLoggedIn, kAdded};
  EXPECT_STREQ(name_of(send(session, client).outcome), "sent");
  ASSERT_EQ(client.asked.size(), 2u);
  const HttpRequest login = client.asked[0];
  EXPECT_EQ(login.method, "POST");
  EXPECT_TRUE(login.target.secure);
  EXPECT_EQ(login.target.host, "nas");
  EXPECT_EQ(login.target.port, 8443);
  EXPECT_EQ(login.target.path, "/qbt/api/v2/auth/login");
  EXPECT_EQ(login.content_type, "application/x-www-form-urlencoded");
  // The login body is form-urlencoded from UTF-8: '@' becomes %40, the space %20, '&' %26 and '='
  // %3D.
  EXPECT_EQ(login.body, "username=admin&password=p%40ss%20w%E5%AF%86%26%3D");
  EXPECT_TRUE(login.headers.empty());
  const HttpRequest add = client.asked[1];
  EXPECT_EQ(add.target.path, "/qbt/api/v2/torrents/add");
  EXPECT_EQ(add.content_type, "application/x-www-form-urlencoded");
  // The link is escaped a second time for the form, so its own %22 becomes %2522 and ':' becomes
  // %3A.
  EXPECT_EQ(add.body,
            "urls=magnet%3A%3Fxt%3Durn%3Abtih%3A0123456789abcdef0123456789ABCDEF01234567%26xl%26dn%3Da%2522b%255Cc%2520%25E4%25B8%25AD");
  EXPECT_EQ(add.headers, (std::vector<std::pair<std::string, std::string>>{{"Cookie", "SID=f0Cj+Yw/8NQ2"}}));

  // The cookie serves the next send: no login again.
  client.answers = {kAdded};
  EXPECT_STREQ(name_of(send(session, client).outcome), "sent");
  ASSERT_EQ(client.asked.size(), 3u);
  EXPECT_EQ(client.asked[2].target.path, "/qbt/api/v2/torrents/add");
  EXPECT_EQ(client.asked[2].headers, add.headers);
}

// The first send logs in and keeps a cookie. In the second send, a 403 on the add triggers exactly
// one new login and one retried add. A second 403 ends the send as "login refused" without a third
// login, and a login answered "Fails." ends it before any add.
TEST(DownloadClientQbittorrent, AnExpiredCookieLogsInOnceMore) {
  const struct {
    const char* name;
    std::vector<Answer> second_send;
    const char* outcome;
    std::vector<std::string> paths;
  } cases[] = {
      {"403, a new login, added", {kForbidden, kLoggedIn, kAdded}, "sent", {"add", "login", "add"}},
      {"403, a new login, 403 again", {kForbidden, kLoggedIn, kForbidden}, "login refused", {"add", "login", "add"}},
      {"403, and the login now fails", {kForbidden, http(200, "OK", "Fails.")}, "login refused", {"add", "login"}},
      {"403, then silence", {kForbidden, kStalls}, "no answer", {"add", "login"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadClientSession session(qbittorrent_with_login());
    ScriptedClient client;
    client.answers = {kLoggedIn, kAdded};
    ASSERT_STREQ(name_of(send(session, client).outcome), "sent");
    // Cleared so that paths lists only the second send's requests.
    client.asked.clear();
    client.answers.assign(c.second_send.begin(), c.second_send.end());
    EXPECT_STREQ(name_of(send(session, client).outcome), c.outcome);
    std::vector<std::string> paths;
    for (const HttpRequest& request : client.asked) {
      paths.push_back(request.target.path == "/qbt/api/v2/auth/login" ? "login" : "add");
    }
    EXPECT_EQ(paths, c.paths);
  }
}

// A login answered "Fails." under status 200 counts as "login refused". A login with no usable
// cookie still lets the add go and succeed; whether any cookie was sent is not checked. A 415 on
// the add is "unreadable".
TEST(DownloadClientQbittorrent, EachAnswerGivesItsOutcome) {
  expect_sends(qbittorrent_with_login(),
               {
                   {"a wrong login", {http(200, "OK", "Fails.")}, "login refused", 1, 200},
                   {"banned after too many",
                    {http(403, "Forbidden", "Your IP address has been banned after too many failed authentication attempts.")},
                    "login refused", 1, 403},
                   {"a link it did not add", {kLoggedIn, http(200, "OK", "Fails.")}, "link refused", 2, 200},
                   {"a fresh login's cookie refused", {kLoggedIn, kForbidden}, "login refused", 2, 403},
                   {"a login without a cookie", {http(200, "OK", "Ok."), kAdded}, "sent", 2, 200},
                   {"a cookie that cannot go back",
                    {http(200, "OK", "Ok.", "Set-Cookie: SID=a\x01" "b; path=/\r\n"), kAdded}, "sent", 2, 200},
                   {"a page, not the API", {http(200, "OK", "<html>qBittorrent Web UI</html>")}, "unreadable", 1, 200},
                   {"an answer of another status", {kLoggedIn, http(415, "Unsupported Media Type", "")}, "unreadable",
                    2, 415},
                   {"a cut login", {{FetchOutcome::kWhole, {bytes("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nO"), kClose}}},
                    "unreadable", 1, 200},
                   {"silence", {kStalls}, "no answer", 1, 0},
                   {"nobody there", {kUnreachable}, "unreachable", 1, 0},
                   {"a redirect to the https address", {http(301, "Moved", "", "Location: https://nas:8443/\r\n")},
                    "redirected", 1, 301},
               });
  // Without a user, the add goes alone, as qBittorrent allows for trusted
  // addresses; one that wants a login is refused at once.
  expect_sends(client_of(DownloadClientKind::kQbittorrent),
               {
                   {"trusted", {kAdded}, "sent", 1, 200},
                   {"not trusted", {kForbidden}, "login refused", 1, 403},
               });
}

// ---- Transmission ----

const std::string kConflict =
    "<h1>409: Conflict</h1><p>Your request had an invalid session-id header.</p>";
// Transmission's 409 carries the session id that the retry must echo in its header.
const Answer kAskForSession = http(409, "Conflict", kConflict, "X-Transmission-Session-Id: pW4z3VSIdw0IVPFKlQhPnUx8Lq0RQRPC\r\n");
// The tag is 7, matching the request's tag. The added torrent is what makes this count as "sent".
const Answer kTorrentAdded = http(
    200, "OK",
    R"({"arguments":{"torrent-added":{"hashString":"0123456789abcdef0123456789abcdef01234567","id":1,"name":"a\"b\\c )"
    "\xE4\xB8\xAD"  // UTF-8, as Transmission writes names
    R"("}},"result":"success","tag":7})");

DownloadClientSettings transmission_with_login() {
  DownloadClientSettings settings = client_of(DownloadClientKind::kTransmission);
  settings.user = "admin";
  settings.password = "secret";
  return settings;
}

TEST(DownloadClientTransmission, TakesTheSessionIdFromA409AndKeepsIt) {
  DownloadClientSession session(transmission_with_login());
  ScriptedClient client;
  client.answers = {kAskForSession, kTorrentAdded};
  EXPECT_STREQ(name_of(send(session, client).outcome), "sent");
  ASSERT_EQ(client.asked.size(), 2u);
  // Both requests carry the identical call. Only the headers differ between the first try and the
  // retry.
  for (const HttpRequest& request : client.asked) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target.host, "127.0.0.1");
    EXPECT_EQ(request.target.port, 9091);
    EXPECT_EQ(request.target.path, "/transmission/rpc");
    EXPECT_EQ(request.content_type, "application/json");
    const nlohmann::json call = nlohmann::json::parse(request.body);
    EXPECT_EQ(call.at("method"), "torrent-add");
    EXPECT_EQ(call.at("arguments"), (nlohmann::json{{"filename", kLink}}));
    EXPECT_EQ(call.at("tag"), 7);
  }
  using Headers = std::vector<std::pair<std::string, std::string>>;
  // The first try carries only the Authorization header. The retry adds the session id taken from
  // the 409.
  EXPECT_EQ(client.asked[0].headers, (Headers{{"Authorization", "Basic YWRtaW46c2VjcmV0"}}));
  EXPECT_EQ(client.asked[1].headers, (Headers{{"Authorization", "Basic YWRtaW46c2VjcmV0"},
                                              {"X-Transmission-Session-Id", "pW4z3VSIdw0IVPFKlQhPnUx8Lq0RQRPC"}}));
  // The id serves the next send.
  client.answers = {kTorrentAdded};
  EXPECT_STREQ(name_of(send(session, client).outcome), "sent");
  ASSERT_EQ(client.asked.size(), 3u);
  EXPECT_EQ(client.asked[2].headers, client.asked[1].headers);
  // Without a user, no login goes with it.
  DownloadClientSession open_session(client_of(DownloadClientKind::kTransmission));
  client.answers = {kTorrentAdded};
  send(open_session, client);
  EXPECT_TRUE(client.asked.back().headers.empty());
}

// 401, 403 and 421 each end as "login refused". Only one 409 is retried, so a second 409 is
// "unreadable". A 409 without an id, or with an id that cannot go in a header, is not retried. A
// duplicate counts as "sent", a result other than "success" as "link refused", and a wrong tag or
// a success naming no torrent as "unreadable".
TEST(DownloadClientTransmission, EachAnswerGivesItsOutcome) {
  expect_sends(
      transmission_with_login(),
      {
          {"a wrong login", {http(401, "Unauthorized", "<h1>401: Unauthorized</h1>Unauthorized User")}, "login refused",
           1, 401},
          {"an address it does not allow", {http(403, "Forbidden", "<h1>403: Forbidden</h1>")}, "login refused", 1, 403},
          {"a host name it does not allow", {http(421, "Misdirected Request", "")}, "login refused", 1, 421},
          {"409, then a wrong login", {kAskForSession, http(401, "Unauthorized", "")}, "login refused", 2, 401},
          {"409 twice", {kAskForSession, kAskForSession}, "unreadable", 2, 409},
          {"409 without an id", {http(409, "Conflict", kConflict)}, "unreadable", 1, 409},
          {"409 with an id that cannot go back",
           {http(409, "Conflict", kConflict, "X-Transmission-Session-Id: a b\r\n")}, "unreadable", 1, 409},
          {"one it already has",
           {http(200, "OK", R"({"arguments":{"torrent-duplicate":{"id":1}},"result":"success","tag":7})")}, "sent", 1,
           200},
          {"a link it will not take",
           {http(200, "OK", R"({"arguments":{},"result":"invalid or corrupt torrent file","tag":7})")}, "link refused",
           1, 200},
          {"success that names nothing", {http(200, "OK", R"({"arguments":{},"result":"success","tag":7})")},
           "unreadable", 1, 200},
          {"another call's answer",
           {http(200, "OK", R"({"arguments":{"torrent-added":{}},"result":"success","tag":8})")}, "unreadable", 1,
           200},
          {"garbage", {http(200, "OK", "{\"result\":")}, "unreadable", 1, 200},
          {"a cut answer",
           {{FetchOutcome::kWhole, {bytes("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n{\"result\":\"success\""), kClose}}},
           "unreadable", 1, 200},
          {"silence after the 409", {kAskForSession, kStalls}, "no answer", 2, 0},
          {"nobody there", {kUnreachable}, "unreachable", 1, 0},
      });
}

// ---- Every client ----

TEST(DownloadClientSession, NothingIsSentWithoutAClientSoundSettingsOrAnInfoHash) {
  ScriptedClient client;
  // The order of checks: no kind gives "no client", and a refused flag or an unusable proxy gives
  // "settings refused". For each kind, an empty hash, a short one, 39 hex digits followed by other
  // characters, or non-hex letters give "no info-hash". None of these makes a request.
  DownloadClientSession none{DownloadClientSettings()};
  EXPECT_STREQ(name_of(send(none, client).outcome), "no client");
  DownloadClientSettings refused = client_of(DownloadClientKind::kAria2);
  refused.refused = true;
  DownloadClientSession refusing(refused);
  EXPECT_STREQ(name_of(send(refusing, client).outcome), "settings refused");
  DownloadClientSettings unusable_proxy = client_of(DownloadClientKind::kAria2);
  unusable_proxy.proxy.kind = ProxySetting::Kind::kUnusable;
  DownloadClientSession through_unusable_proxy(unusable_proxy);
  EXPECT_STREQ(name_of(send(through_unusable_proxy, client).outcome), "settings refused");
  for (DownloadClientKind kind :
       {DownloadClientKind::kAria2, DownloadClientKind::kQbittorrent, DownloadClientKind::kTransmission}) {
    DownloadClientSession session(client_of(kind));
    for (const Text hash : {"", "0123", "0123456789abcdef0123456789abcdef0123456\" --x", "ZZZZ"}) {
      EXPECT_STREQ(name_of(session.send(hash, kTitle, {}, client.open()).outcome), "no info-hash") << hash;
    }
  }
  EXPECT_TRUE(client.asked.empty());
}

// The link is the full one, the settings' trackers in it.
TEST(DownloadClientSession, SendsTheHitsFullMagnetLink) {
  DownloadClientSession session(client_of(DownloadClientKind::kTransmission));
  ScriptedClient client;
  client.answers = {kTorrentAdded};
  // The tracker is percent-escaped and added as a tr= parameter after dn.
  session.send(kHash, "t", {"udp://tracker.test:1337/announce"}, client.open());
  ASSERT_EQ(client.asked.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(client.asked[0].body).at("arguments").at("filename"),
            "magnet:?xt=urn:btih:0123456789abcdef0123456789ABCDEF01234567&xl&dn=t&tr=udp%3A%2F%2Ftracker.test%3A1337%2Fannounce");
}

// Sends from several threads take turns: no two exchanges are ever under
// way at once, and the cookie one send keeps serves the others.
TEST(DownloadClientSession, SendsFromSeveralThreadsTakeTurns) {
  // Four threads make five sends each, 20 in all. Every one must succeed, at most one exchange may
  // be open at any time, and only the first send logs in.
  DownloadClientSession session(qbittorrent_with_login());
  std::atomic<int> under_way{0};
  std::atomic<int> most_at_once{0};
  std::atomic<int> logins{0};
  std::atomic<int> adds{0};
  // Decrements the shared count when the transport is destroyed, so an exchange counts as under
  // way from open until the session releases its transport.
  class CountingTransport : public ScriptedTransport {
  public:
    CountingTransport(const Answer& answer, std::atomic<int>& under_way)
        : ScriptedTransport(answer), under_way_(under_way) {}
    ~CountingTransport() override { --under_way_; }

  private:
    std::atomic<int>& under_way_;
  };
  const OpenTransport open = [&](const HttpRequest& request, const FetchRoute&) {
    const int now = ++under_way;
    int most = most_at_once.load();
    // On failure compare_exchange_weak reloads most. The loop ends once the stored maximum is at
    // least now.
    while (now > most && !most_at_once.compare_exchange_weak(most, now)) {
    }
    // The 1 ms pause widens the window in which an overlapping exchange would raise most_at_once
    // above 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool login = request.target.path.find("/auth/login") != std::string::npos;
    ++(login ? logins : adds);
    return std::make_unique<CountingTransport>(login ? kLoggedIn : kAdded, under_way);
  };
  std::vector<std::thread> threads;
  std::atomic<int> sent{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int j = 0; j < 5; ++j) {
        if (session.send(kHash, kTitle, {}, open).outcome == ClientOutcome::kSent) ++sent;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(sent.load(), 20);
  EXPECT_EQ(most_at_once.load(), 1);
  EXPECT_EQ(logins.load(), 1);
  EXPECT_EQ(adds.load(), 20);
}

TEST(DownloadClientOutcome, StatusTextsNameTheClient) {
  // Each outcome's text embeds the client's display name as given, including non-ASCII names.
  EXPECT_EQ(client_outcome_text(ClientOutcome::kSent, "qBittorrent"), "已发送到下载工具：qBittorrent");
  EXPECT_EQ(client_outcome_text(ClientOutcome::kUnreachable, "aria2"), "无法连接 aria2");
  EXPECT_EQ(client_outcome_text(ClientOutcome::kNoAnswer, "家里的 NAS"), "家里的 NAS 没有响应");
  // The kNoClient text ignores the empty name and points to the settings section instead.
  EXPECT_EQ(client_outcome_text(ClientOutcome::kNoClient, ""), "尚未设置下载工具（quenlit.ini 的 [download]）");
}

}  // namespace
