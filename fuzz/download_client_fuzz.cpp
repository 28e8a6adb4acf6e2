// Reads arbitrary bytes as a download client's answers: each client's
// reader of a whole answer (aria2's JSON, qBittorrent's words and cookie,
// Transmission's JSON and session id), and each client's whole exchange over
// a transport that answers its requests in turn with pieces of the bytes,
// read as HTTP. Nothing may crash, hang or read out of bounds; no exchange
// makes more than three requests; and a send is a success only for an
// answer that says so.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "search/download/aria2_rules.h"
#include "search/download/client_session.h"
#include "search/download/qbittorrent_rules.h"
#include "search/download/transmission_rules.h"

namespace {

// The bytes of one answer, given in pieces of one length, then the close.
class PiecesTransport : public HttpTransport {
public:
  PiecesTransport(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  FetchOutcome send(Clock::time_point) override { return FetchOutcome::kWhole; }
  Received receive(std::string_view& out, std::size_t most, Clock::time_point) override {
    if (at_ >= bytes_.size()) return Received::kEnd;
    out = std::string_view(bytes_).substr(at_, std::min(most, piece_));
    at_ += out.size();
    return Received::kData;
  }
  bool proxied() const override { return false; }
  bool came_over_tls() override { return false; }

private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// Whether `text` holds `part`.
bool holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: the pieces' length and the status the readers are given;
  // the rest: the answers, split at each "\xFF\xFF".
  const std::size_t piece = 1 + data[0] % 61;
  const int status = 100 + data[0] * 2;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  // The readers, given the bytes as a whole answer's body.
  HttpReply reply;
  reply.outcome = FetchOutcome::kWhole;
  reply.status = status;
  reply.body = bytes;
  reply.headers = {{kSetCookieHeader, bytes}, {kTransmissionSessionHeader, bytes}};
  if (read_aria2_reply(reply) == ClientOutcome::kSent && (status != 200 || !holds(bytes, "result"))) std::abort();
  std::string sid;
  if (!read_qbittorrent_login(reply, sid) && status != 200) std::abort();
  if (sid.find_first_of(" ;\r\n") != std::string::npos) std::abort();
  if (read_qbittorrent_add(reply) == ClientOutcome::kSent && !holds(bytes, "Ok.")) std::abort();
  if (const std::optional<std::string> id = transmission_session_id(reply)) {
    if (id->empty() || id->find_first_of(" \r\n") != std::string::npos) std::abort();
  }
  if (read_transmission_reply(reply) == ClientOutcome::kSent && (status != 200 || !holds(bytes, "success"))) {
    std::abort();
  }

  // Each client's exchange, its answers taken in turn from the bytes.
  std::deque<std::string> answers;
  for (std::size_t start = 0;;) {
    const std::size_t end = bytes.find("\xFF\xFF", start);
    answers.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  for (DownloadClientKind kind :
       {DownloadClientKind::kAria2, DownloadClientKind::kQbittorrent, DownloadClientKind::kTransmission}) {
    DownloadClientSettings settings;
    settings.kind = kind;
    settings.user = "admin";
    settings.secret = "s";
    DownloadClientSession session(settings);
    std::deque<std::string> left = answers;
    int requests = 0;
    const OpenTransport open = [&](const HttpRequest&, const FetchRoute&) {
      ++requests;
      std::string answer;
      if (!left.empty()) {
        answer = left.front();
        left.pop_front();
      }
      return std::make_unique<PiecesTransport>(answer, piece);
    };
    const ClientSendResult result = session.send("0123456789abcdef0123456789abcdef01234567", "t", {}, open);
    if (requests < 1 || requests > 3) std::abort();
    if (result.outcome == ClientOutcome::kSent && result.http_status != 200) std::abort();
  }
  return 0;
}
