#include "search/fetch/http_answer.h"

#include <gtest/gtest.h>

#include "tests/support/compressed.h"

#include <string>
#include <vector>

namespace {

// `body` in chunks of `size` bytes, with a last chunk and `trailer`.
std::string chunked(const std::string& body, size_t size, const std::string& extension = "",
                    const std::string& trailer = "") {
  std::string out;
  char line[32];
  for (size_t at = 0; at < body.size(); at += size) {
    const std::string piece = body.substr(at, size);
    std::snprintf(line, sizeof line, "%zx", piece.size());
    out += line + extension + "\r\n" + piece + "\r\n";
  }
  return out + "0\r\n" + trailer + "\r\n";
}

const std::string kPage = [] {
  std::string page;
  for (int i = 0; i < 400; ++i) page += "<li>第" + std::to_string(i) + "条 hit</li>\n";
  return page;
}();

// kPage in two parts, for a gzip body of two members (RFC 1952 lets a body
// be several, one after another): each made by zlib on its own.
const std::string kFirstPart = kPage.substr(0, kPage.size() / 2 + 7);
const std::string kSecondPart = kPage.substr(kFirstPart.size());
const std::string kTwoMembers = compressed(kFirstPart) + compressed(kSecondPart);

struct Read {
  HttpAnswer::End end;
  int status;
  std::string page;
  bool ended_before_close;  // the answer knew its end without the connection closing
};

// Feeds `bytes` in pieces of `piece` bytes (0: at once), then closes the
// connection unless the answer ended before.
Read read_answer(const std::string& bytes, size_t piece, size_t limit = kDefaultBodyLimit) {
  HttpAnswer answer(limit);
  const size_t step = piece ? piece : bytes.size();
  for (size_t at = 0; at < bytes.size() && !answer.ended(); at += step) {
    answer.take(std::string_view(bytes).substr(at, std::min(step, bytes.size() - at)));
  }
  const bool ended_before_close = answer.ended();
  answer.connection_ended();
  return {answer.end(), answer.status(), answer.page(), ended_before_close};
}

// The bytes in reads cut at `cuts` (positions, ascending), then the close
// unless the answer ended before.
Read read_cut(const std::string& bytes, const std::vector<size_t>& cuts) {
  HttpAnswer answer;
  size_t from = 0;
  for (const size_t at : cuts) {
    answer.take(std::string_view(bytes).substr(from, at - from));
    from = at;
  }
  answer.take(std::string_view(bytes).substr(from));
  const bool ended_before_close = answer.ended();
  answer.connection_ended();
  return {answer.end(), answer.status(), answer.page(), ended_before_close};
}

// Every way a body ends, each read at once, byte by byte and in 7-byte
// pieces: the page and whether it came whole are the same however the bytes
// were cut.
TEST(HttpAnswer, TheBodyEndsWhereHttpSaysItEnds) {
  const std::string gzip = compressed(kPage, Compression::kGzip);
  const std::string length_head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPage.size()) + "\r\n\r\n";
  const struct {
    const char* name;
    std::string bytes;
    HttpAnswer::End end;
    int status;
    std::string page;
    bool ended_before_close;
  } cases[] = {
      {"by its length, the connection kept open", length_head + kPage + "NEXT ANSWER", HttpAnswer::End::kWhole, 200,
       kPage, true},
      {"by its length, cut short", length_head + kPage.substr(0, 100), HttpAnswer::End::kIncomplete, 200,
       kPage.substr(0, 100), false},
      {"to the close", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + kPage, HttpAnswer::End::kWhole, 200,
       kPage, false},
      {"LF alone ends the lines", "HTTP/1.0 200 OK\nServer: x\n\n" + kPage, HttpAnswer::End::kWhole, 200, kPage,
       false},
      {"chunked, 64-byte chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(kPage, 64),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"chunked, one chunk, extensions and a trailer",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(kPage, 100000, ";name=\"v\"", "X-T: 1\r\n"),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"chunked goes before a length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n" +
       chunked(kPage, 999), HttpAnswer::End::kWhole, 200, kPage, true},
      {"chunked, upper-case sizes", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n",
       HttpAnswer::End::kWhole, 200, "0123456789", true},
      {"chunked, cut inside a chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(kPage, 64).substr(0, 500),
       HttpAnswer::End::kIncomplete, 200, kPage.substr(0, 7 * 64 + 6), false},  // 7 chunks of 70 bytes, then 6 of the 8th
      {"chunked, a malformed size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\nzz\r\nefgh\r\n0\r\n\r\n",
       HttpAnswer::End::kIncomplete, 200, "abcd", true},
      {"chunked, no line end after the data", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcdX\r\n0\r\n\r\n",
       HttpAnswer::End::kIncomplete, 200, "abcd", true},
      {"two different lengths", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nContent-Length: 12\r\n\r\n0123456789ab",
       HttpAnswer::End::kIncomplete, 200, "0123456789ab", false},
      {"one length given twice", "HTTP/1.1 200 OK\r\nContent-Length: 10, 10\r\n\r\n0123456789XYZ",
       HttpAnswer::End::kWhole, 200, "0123456789", true},
      {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: ten\r\n\r\n0123456789",
       HttpAnswer::End::kIncomplete, 200, "0123456789", false},
      {"100 Continue first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody",
       HttpAnswer::End::kWhole, 200, "body", true},
      {"two interim answers", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n"
                              "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno",
       HttpAnswer::End::kWhole, 404, "no", true},
      {"204 has no body", "HTTP/1.1 204 No Content\r\n\r\nextra", HttpAnswer::End::kWhole, 204, "", true},
      {"gzip by its length",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n\r\n" + gzip,
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"gzip in chunks", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
       chunked(gzip, 64), HttpAnswer::End::kWhole, 200, kPage, true},
      {"gzip to the close ends at the close: another member may follow",
       "HTTP/1.0 200 OK\r\nContent-Encoding: x-gzip\r\n\r\n" + gzip, HttpAnswer::End::kWhole, 200, kPage, false},
      {"gzip of two members by its length",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(kTwoMembers.size()) +
           "\r\n\r\n" + kTwoMembers,
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"gzip of two members in chunks",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(kTwoMembers, 64),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"gzip of two members to the close", "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + kTwoMembers,
       HttpAnswer::End::kWhole, 200, kPage, false},
      {"gzip, an empty member after the page", "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip +
       compressed(""), HttpAnswer::End::kWhole, 200, kPage, false},
      {"gzip, zeros after the member are no page",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size() + 8) +
           "\r\n\r\n" + gzip + std::string(8, '\0'),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"gzip, text after the member is no page, nor waits for the close",
       "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip + "<html>not gzip</html>", HttpAnswer::End::kWhole,
       200, kPage, true},
      {"deflate carries its own end, and bytes after it are no page",
       "HTTP/1.0 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + compressed(kPage, Compression::kZlib) +
           compressed("more", Compression::kZlib),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"gzip, an empty body by its length", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n",
       HttpAnswer::End::kWhole, 200, "", true},
      {"gzip, an empty body in chunks",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       HttpAnswer::End::kWhole, 200, "", true},
      {"gzip, an empty body to the close", "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n",
       HttpAnswer::End::kWhole, 200, "", false},
      {"deflate, an empty body by its length",
       "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 0\r\n\r\n", HttpAnswer::End::kWhole, 200,
       "", true},
      {"deflate, zlib's stream", "HTTP/1.0 200 OK\r\nContent-Encoding: deflate\r\n\r\n" + compressed(kPage, Compression::kZlib),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"deflate, raw", "HTTP/1.0 200 OK\r\nContent-Encoding: Deflate\r\n\r\n" + compressed(kPage, Compression::kRawDeflate),
       HttpAnswer::End::kWhole, 200, kPage, true},
      {"identity is no coding", "HTTP/1.0 200 OK\r\nContent-Encoding: identity\r\n\r\nplain", HttpAnswer::End::kWhole,
       200, "plain", false},
      {"brotli was not asked for", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nContent-Length: 3\r\n\r\nabc",
       HttpAnswer::End::kUnknownCoding, 200, "", true},
      {"nor zstd", "HTTP/1.1 200 OK\r\nContent-Encoding: zstd\r\n\r\nabc", HttpAnswer::End::kUnknownCoding, 200, "",
       true},
      {"nor gzip under the chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + chunked(gzip, 64),
       HttpAnswer::End::kUnknownCoding, 200, "", true},
      {"no HTTP: the bytes are the page", "<html>" + kPage, HttpAnswer::End::kWhole, 0, "<html>" + kPage, false},
      {"closed within the head", "HTTP/1.1 200 OK\r\nContent-Le", HttpAnswer::End::kIncomplete, 200, "", false},
      {"nothing at all", "", HttpAnswer::End::kIncomplete, 0, "", false},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Read read = read_answer(c.bytes, piece);
      EXPECT_EQ(static_cast<int>(read.end), static_cast<int>(c.end));
      EXPECT_EQ(read.status, c.status);
      EXPECT_EQ(read.page, c.page);
      EXPECT_EQ(read.ended_before_close, c.ended_before_close);
    }
  }
}

// A gzip stream that breaks, fails its check or ends early is never a whole page.
TEST(HttpAnswer, ABrokenOrShortCodedStreamIsIncomplete) {
  std::string gzip = compressed(kPage, Compression::kGzip);
  std::string bad_check = gzip;
  bad_check[bad_check.size() - 6] ^= 0x55;  // the CRC-32 in gzip's trailer
  std::string garbled = gzip;
  for (size_t i = 20; i < 40; ++i) garbled[i] = '\xFF';
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"it fails its check", bad_check},
      {"it is garbled", garbled},
      {"it ends early", gzip.substr(0, gzip.size() / 2)},
      {"it is no gzip at all", "plain text, not gzip"},
      {"its first byte alone", "\x1f"},
      {"its second member ends early", kTwoMembers.substr(0, kTwoMembers.size() - 9)},
      {"its second member has its header alone", compressed(kFirstPart) + compressed(kSecondPart).substr(0, 10)},
      {"its second member fails its check", [] {
         std::string body = kTwoMembers;
         body[body.size() - 6] ^= 0x55;
         return body;
       }()},
      {"a next member's first byte alone", gzip + "\x1f"},
      {"gzip's magic number, then no member", gzip + "\x1f\x8b<html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& framing : {std::string("by length"), std::string("to the close")}) {
      const std::string head = framing == "by length"
                                   ? "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                         std::to_string(c.body.size()) + "\r\n\r\n"
                                   : "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n";
      const Read read = read_answer(head + c.body, 0);
      EXPECT_EQ(static_cast<int>(read.end), static_cast<int>(HttpAnswer::End::kIncomplete)) << framing;
      EXPECT_LE(read.page.size(), kPage.size());
      EXPECT_EQ(read.page, kPage.substr(0, read.page.size())) << framing;
    }
  }
  // An empty coded body is an empty page only where HTTP says it ended.
  HttpAnswer broke_off;
  broke_off.take("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n");
  broke_off.given_up();
  EXPECT_EQ(static_cast<int>(broke_off.end()), static_cast<int>(HttpAnswer::End::kIncomplete));
}

// The bytes of two members in two reads, cut at every place from the first
// member's last deflate bytes, through its trailer (8 bytes) and the second
// member's header (10 bytes), to the second's first deflate bytes; and in
// three, cut inside the first trailer and the second header: the page is
// whole and holds both.
TEST(HttpAnswer, TwoGzipMembersAreWholeWhereverTheirBytesAreCut) {
  const size_t first_size = compressed(kFirstPart).size();
  const struct {
    const char* name;
    std::string head;
    std::string body;
  } framings[] = {
      {"by its length",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(kTwoMembers.size()) +
           "\r\n\r\n",
       kTwoMembers},
      {"to the close", "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n", kTwoMembers},
      {"in one chunk", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n",
       chunked(kTwoMembers, kTwoMembers.size())},
  };
  for (const auto& f : framings) {
    SCOPED_TRACE(f.name);
    const std::string bytes = f.head + f.body;
    const size_t second_at = bytes.find(kTwoMembers) + first_size;
    std::vector<std::vector<size_t>> cuts;  // the head comes in a read of its own
    for (size_t at = second_at - 12; at <= second_at + 14; ++at) cuts.push_back({f.head.size(), at});
    cuts.push_back({f.head.size(), second_at - 3, second_at + 5});
    for (const std::vector<size_t>& cut : cuts) {
      const Read read = read_cut(bytes, cut);
      ASSERT_EQ(static_cast<int>(read.end), static_cast<int>(HttpAnswer::End::kWhole)) << "cut at " << cut[1];
      ASSERT_EQ(read.page, kPage) << "cut at " << cut[1];
    }
  }
}

// The limit holds for the page undone, across all of a gzip body's members:
// a small body that unpacks to far more ends at the limit, having taken no
// more than it; a page of exactly the limit is whole, however its bytes were
// cut (its coded stream's end may come after the page's last byte).
TEST(HttpAnswer, ThePageStopsAtItsLimitHoweverSmallItsCodedBody) {
  const std::string huge(64 << 20, 'z');  // 64 MB of one byte: some 64 KB of gzip
  const std::string gzip = compressed(huge, Compression::kGzip);
  ASSERT_LT(gzip.size(), 1u << 20);
  const size_t big_limit = 1 << 20;
  const Read coded = read_answer("HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + gzip, 4096, big_limit);
  EXPECT_EQ(static_cast<int>(coded.end), static_cast<int>(HttpAnswer::End::kIncomplete));
  EXPECT_EQ(coded.page.size(), big_limit);
  EXPECT_LE(coded.page.capacity(), 2 * big_limit);

  const size_t limit = 1000;
  const std::string a(600, 'a'), b(400, 'b');
  const std::string gzip_head = "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\n\r\n";
  const struct {
    const char* name;
    std::string bytes;
    HttpAnswer::End end;
    std::string page;
  } cases[] = {
      {"plain, exactly the limit", "HTTP/1.0 200 OK\r\n\r\n" + a + b, HttpAnswer::End::kWhole, a + b},
      {"plain, a byte past it", "HTTP/1.0 200 OK\r\n\r\n" + a + b + "c", HttpAnswer::End::kIncomplete, a + b},
      {"gzip, exactly the limit", gzip_head + compressed(a + b), HttpAnswer::End::kWhole, a + b},
      {"gzip, a byte past it", gzip_head + compressed(a + b + "c"), HttpAnswer::End::kIncomplete, a + b},
      {"deflate, exactly the limit", "HTTP/1.0 200 OK\r\nContent-Encoding: deflate\r\n\r\n" +
       compressed(a + b, Compression::kZlib), HttpAnswer::End::kWhole, a + b},
      {"two members, exactly the limit", gzip_head + compressed(a) + compressed(b), HttpAnswer::End::kWhole, a + b},
      {"two members, exactly the limit, then an empty one", gzip_head + compressed(a) + compressed(b) + compressed(""),
       HttpAnswer::End::kWhole, a + b},
      {"two members past it", gzip_head + compressed(a) + compressed(a), HttpAnswer::End::kIncomplete,
       a + a.substr(0, 400)},
      {"two members past it, by its length",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
           std::to_string(compressed(b).size() + compressed(a + "c").size()) + "\r\n\r\n" + compressed(b) +
           compressed(a + "c"),
       HttpAnswer::End::kIncomplete, b + a},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Read read = read_answer(c.bytes, piece, limit);
      EXPECT_EQ(static_cast<int>(read.end), static_cast<int>(c.end));
      EXPECT_EQ(read.page, c.page);
    }
  }
}

// A head of `size` bytes, counted up to and including the blank line that
// ends it, its lines ended by `line_end`, with a body of 4 bytes.
std::string head_of_size(size_t size, const std::string& line_end) {
  const std::string start = "HTTP/1.1 200 OK" + line_end + "Content-Length: 4" + line_end + "X-Padding: ";
  return start + std::string(size - start.size() - 2 * line_end.size(), 'p') + line_end + line_end;
}

// A head over 64 KB (up to and including its blank line) is no answer a
// site gives: incomplete, never whole, whether it came in one read, byte by
// byte or cut anywhere; one of 64 KB is read.
TEST(HttpAnswer, AHeadBeyondItsLimitIsIncompleteHoweverItArrives) {
  const struct {
    const char* name;
    size_t size;
    std::string line_end;
    HttpAnswer::End end;
    std::string page;
  } cases[] = {
      {"just under the limit", kMostHeadBytes - 1, "\r\n", HttpAnswer::End::kWhole, "body"},
      {"the limit", kMostHeadBytes, "\r\n", HttpAnswer::End::kWhole, "body"},
      {"the limit, LF alone", kMostHeadBytes, "\n", HttpAnswer::End::kWhole, "body"},
      {"a byte over", kMostHeadBytes + 1, "\r\n", HttpAnswer::End::kIncomplete, ""},
      {"a byte over, LF alone", kMostHeadBytes + 1, "\n", HttpAnswer::End::kIncomplete, ""},
      {"far over", 3 * kMostHeadBytes, "\r\n", HttpAnswer::End::kIncomplete, ""},
  };
  for (const auto& c : cases) {
    const std::string bytes = head_of_size(c.size, c.line_end) + "body";
    ASSERT_EQ(bytes.size(), c.size + 4);
    const size_t end = c.line_end.size();
    const struct {
      const char* name;
      std::vector<size_t> cuts;
    } reads[] = {
        {"in one read", {}},
        {"before its blank line", {c.size - end}},
        {"inside its blank line", {c.size - 1}},
        {"before its body", {c.size}},
        {"at 64 KB", {kMostHeadBytes}},
        {"a byte past 64 KB", {kMostHeadBytes + 1}},
        {"in three reads", {1000, kMostHeadBytes - 1}},
    };
    for (const auto& r : reads) {
      SCOPED_TRACE(std::string(c.name) + ", " + r.name);
      const Read read = read_cut(bytes, r.cuts);
      EXPECT_EQ(static_cast<int>(read.end), static_cast<int>(c.end));
      EXPECT_EQ(read.status, 200);
      EXPECT_EQ(read.page, c.page);
      EXPECT_TRUE(read.ended_before_close);
    }
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const Read read = read_answer(bytes, piece);
      EXPECT_EQ(static_cast<int>(read.end), static_cast<int>(c.end));
      EXPECT_EQ(read.status, 200);
      EXPECT_EQ(read.page, c.page);
      EXPECT_TRUE(read.ended_before_close);
    }
  }
  HttpAnswer over;
  over.take(head_of_size(kMostHeadBytes + 1, "\r\n"));
  ASSERT_TRUE(over.ended());
  EXPECT_EQ(over.wanted(1000), 0u);
}

// The reader never asks past the length it was given, and names headers in
// any case.
// A page is held while its hits are read and its text until the next
// search: one that grew as it came, its length not known ahead, keeps no more
// than a third beyond its size once whole; one of an announced length stays
// in the buffer made for it, never copied at its end.
TEST(HttpAnswer, AWholePageHoldsLittleRoomBeyondItsSize) {
  std::string page;
  for (int i = 0; i < 30000; ++i) page += "<li>第" + std::to_string(i) + "条 hit</li>\n";  // some 680 KB
  const std::string gzip = compressed(page, Compression::kGzip);
  const struct {
    const char* name;
    std::string bytes;
    bool announced;
  } cases[] = {
      {"gzip, by its length",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n\r\n" +
           gzip,
       false},
      {"deflate, chunked",
       "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
           chunked(compressed(page, Compression::kZlib), 4000),
       false},
      {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(page, 16000), false},
      {"to the close", "HTTP/1.0 200 OK\r\n\r\n" + page, false},
      {"by its length", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpAnswer answer;
    const char* first_buffer = nullptr;
    for (size_t at = 0; at < c.bytes.size() && !answer.ended(); at += 16384) {
      answer.take(std::string_view(c.bytes).substr(at, 16384));
      if (!first_buffer && !answer.page().empty()) first_buffer = answer.page().data();
    }
    answer.connection_ended();
    ASSERT_EQ(static_cast<int>(answer.end()), static_cast<int>(HttpAnswer::End::kWhole));
    ASSERT_EQ(answer.page(), page);
    EXPECT_LE(answer.page().capacity(), page.size() + page.size() / 3);
    if (c.announced) {
      EXPECT_EQ(answer.page().data(), first_buffer);
    }
  }
}

TEST(HttpAnswer, ItAsksNoMoreThanAnnouncedAndFindsHeadersInAnyCase) {
  HttpAnswer answer;
  answer.take("HTTP/1.1 302 Found\r\nLOCATION:  /next \r\nContent-Length: 10\r\n\r\n0123");
  EXPECT_EQ(answer.header("location"), std::optional<std::string>("/next"));
  EXPECT_EQ(answer.header("Via"), std::nullopt);
  EXPECT_EQ(answer.announced_length(), std::optional<std::uint64_t>(10));
  EXPECT_EQ(answer.wanted(1 << 20), 6u);
  EXPECT_EQ(answer.body_bytes(), 4u);
  answer.take("456789");
  EXPECT_TRUE(answer.ended());
  EXPECT_EQ(answer.wanted(1 << 20), 0u);
}

}  // namespace
