// The real download clients as a Windows program under Wine reaches them:
// through their ports on 127.0.0.1, which tests/clients/client_daemons.py
// relays into the clients' network of loopback alone, and through the
// wrapper's control port (client_control.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/clients/client_control.h"

namespace {

// A client's port from its wrapper variable, such as QUENLIT_CLIENTS_ARIA2; 0 when it is unset.
int port_of(const std::string& client) { return std::atoi(clients_setting(client).c_str()); }

// Quotes text as a JSON string, escaping only double quotes and backslashes: a"b becomes "a\"b".
std::string json_string(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string post(const std::string& path, const std::string& body, const std::string& port) {
  return "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + port +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Adds a magnet link through aria2's JSON-RPC addUri, with the secret passed first as "token:"
// plus the secret and then a one-element list of links, under a 10-second limit.
LocalAnswer aria2_add(const std::string& link) {
  const std::string body = R"({"jsonrpc":"2.0","id":"t","method":"aria2.addUri","params":[)" +
                           json_string("token:" + clients_setting("ARIA2_SECRET")) + R"(,[)" + json_string(link) +
                           "]]}";
  return ask_local_http(port_of("ARIA2"), post("/jsonrpc", body, clients_setting("ARIA2")), 10);
}

class ClientHarness : public testing::Test {
protected:
  // Every test needs the wrapper's control port. Without it, the ASSERT stops each test here
  // before any request is sent.
  void SetUp() override {
    ASSERT_NE(clients_setting("CONTROL"), "") << "run through tests/clients/client_daemons.py";
  }
};

TEST_F(ClientHarness, EachClientAnswersThroughItsPortOnLoopback) {
  EXPECT_EQ(clients_setting("ISOLATED"), "1");
  EXPECT_EQ(client_control("version", "aria2"), "1.36.0");
  EXPECT_EQ(client_control("version", "qbittorrent"), "v4.5.2");
  EXPECT_EQ(client_control("version", "transmission"), "3.00 (bb6b5a062e)");

  // aria2's own RPC on its relayed port must answer 200 with the same version the control port
  // reports.
  const std::string version = R"({"jsonrpc":"2.0","id":"t","method":"aria2.getVersion","params":[)" +
                              json_string("token:" + clients_setting("ARIA2_SECRET")) + "]}";
  const LocalAnswer aria2 =
      ask_local_http(port_of("ARIA2"), post("/jsonrpc", version, clients_setting("ARIA2")), 10);
  EXPECT_EQ(aria2.status, 200);
  EXPECT_NE(aria2.body.find(R"("version":"1.36.0")"), std::string::npos) << aria2.body;

  // Without a login: qBittorrent's 403 (its Host check passed: the relayed
  // port is its own), Transmission's 401.
  const LocalAnswer qbittorrent = ask_local_http(
      port_of("QBITTORRENT"),
      "GET /api/v2/app/version HTTP/1.0\r\nHost: 127.0.0.1:" + clients_setting("QBITTORRENT") + "\r\n\r\n", 10);
  EXPECT_EQ(qbittorrent.status, 403);
  EXPECT_EQ(qbittorrent.body, "Forbidden");
  const LocalAnswer transmission = ask_local_http(
      port_of("TRANSMISSION"), post("/transmission/rpc", "{}", clients_setting("TRANSMISSION")), 10);
  EXPECT_EQ(transmission.status, 401);
}

// Checks that a torrent is absent before it is added, and that the check accepts either case of
// the hash.
TEST_F(ClientHarness, TheControlPortTellsWhetherAClientListsATorrent) {
  // An info-hash of 40 hex digits that differs from the ones the other checks add.
  const std::string hash = "00000000000000000000000000000000c1a55e01";
  EXPECT_FALSE(client_lists("aria2", hash, 0));
  const LocalAnswer added = aria2_add("magnet:?xt=urn:btih:" + hash + "&xl");
  ASSERT_EQ(added.status, 200) << added.body;
  // The listing may lag behind the add, so this asks again for up to 10 seconds; the other checks
  // ask once, with a wait of 0.
  EXPECT_TRUE(client_lists("aria2", hash, 10));
  // The same hash in upper case must match, and one that differs in its last digit must not.
  EXPECT_TRUE(client_lists("aria2", "00000000000000000000000000000000C1A55E01", 0));
  EXPECT_FALSE(client_lists("aria2", "00000000000000000000000000000000c1a55e02", 0));
  // Each client is asked on its own: the torrent added to aria2 must not show in qBittorrent.
  EXPECT_FALSE(client_lists("qbittorrent", hash, 0));
}

TEST_F(ClientHarness, AStoppedClientRefusesAtOnceAndStartsAgain) {
  ASSERT_EQ(client_control("stop", "aria2"), "done");
  const auto started = std::chrono::steady_clock::now();
  // A stopped client must refuse the connection: status 0, and within 5 seconds, well under the
  // 10-second limit aria2_add gives ask_local_http.
  EXPECT_EQ(aria2_add("magnet:?xt=urn:btih:00000000000000000000000000000000c1a55e03&xl").status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // After a start the same link, which the refused attempt never added, must be taken with 200.
  ASSERT_EQ(client_control("start", "aria2"), "done");
  EXPECT_EQ(aria2_add("magnet:?xt=urn:btih:00000000000000000000000000000000c1a55e03&xl").status, 200);
}

}  // namespace
