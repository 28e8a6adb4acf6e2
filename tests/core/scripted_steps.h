#pragma once
// What the other end of a scripted connection does, step by step, as an
// exchange asks for bytes: the native tests' transports play these.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "search/fetch/http_transport.h"

struct Step {
  enum Kind { kBytes, kSilence, kClose, kBreak } kind;
  std::string bytes;
};
inline Step bytes(std::string text) { return {Step::kBytes, std::move(text)}; }
inline const Step kSilence{Step::kSilence, ""};  // nothing comes before the deadline
inline const Step kClose{Step::kClose, ""};
inline const Step kBreak{Step::kBreak, ""};  // the connection is reset

// Gives a connection's steps to receive(), in order; the end once none is left.
class StepPlayer {
public:
  template <typename Steps>
  void load(const Steps& steps) {
    steps_.assign(steps.begin(), steps.end());
  }

  HttpTransport::Received receive(std::string_view& out, std::size_t most) {
    if (steps_.empty()) return HttpTransport::Received::kEnd;
    Step& step = steps_.front();
    switch (step.kind) {
      case Step::kSilence:
        return HttpTransport::Received::kTimedOut;
      case Step::kClose:
        return HttpTransport::Received::kEnd;
      case Step::kBreak:
        return HttpTransport::Received::kFailed;
      case Step::kBytes:
        break;
    }
    given_ = step.bytes.substr(0, most);
    step.bytes.erase(0, given_.size());
    if (step.bytes.empty()) steps_.pop_front();
    out = given_;
    return given_.empty() ? HttpTransport::Received::kEnd : HttpTransport::Received::kData;
  }

private:
  std::deque<Step> steps_;
  std::string given_;
};
