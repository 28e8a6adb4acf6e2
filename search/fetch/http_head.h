#pragma once
// An HTTP answer's head: its status line and headers, read as the bytes
// arrive up to the blank line that ends them, interim 1xx answers (but 101)
// skipped. A head larger than kMostHeadBytes is no answer a search site
// gives; bytes that do not begin "HTTP/" (any case) are no head at all, but
// the body of an answer without one, as browsers take them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An answer's head (its status line and headers, up to and including the
// blank line that ends them; each interim answer's on its own) larger than
// this is no answer a search site gives.
constexpr std::size_t kMostHeadBytes = 64 * 1024;

// Headers in the order they came: name and value, each without the blanks
// around it.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first header of that name (any case); nothing without one.
std::optional<std::string> header_value(const HttpHeaders& headers, std::string_view name);

// A header's value, or an item of a list in one, without the blanks around
// it and a stray CR after it.
std::string_view http_trimmed(std::string_view text);

struct HttpHead {
  int status = 0;  // 0: no status line ("HTTP/1.1 200 OK": three digits after the first space)
  HttpHeaders headers;
};

// The head's bytes, taken as they come.
class HttpHeadReader {
public:
  enum class Read {
    kMore,      // the head goes on: give the next bytes
    kRead,      // the head came: head(); the bytes after it: take_rest()
    kTooLarge,  // past kMostHeadBytes: head() holds what the first of them say
    kNoHttp,    // no head: take_rest() gives every byte, which are the body
  };
  Read take(std::string_view bytes);
  // The connection ended, or was given up, within the head: head() holds
  // what came of it.
  void cut_short();
  // What came after the head (kRead), or every byte (kNoHttp).
  std::string take_rest();
  // Lets go of the bytes it holds; the head stays.
  void release();

  const HttpHead& head() const { return head_; }

private:
  std::string pending_;  // the head's bytes so far, or what followed it
  HttpHead head_;
};
