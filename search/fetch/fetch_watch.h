#pragma once
// What a fetch is told and tells while it runs, besides its address.
#include <cstddef>
#include <functional>

#include "search/fetch/stop_signal.h"

struct FetchWatch {
  // The search was overtaken: the fetch lets go of its connection at once
  // and ends as stopped. Null: it never is.
  const StopSignal* stop = nullptr;
  // Told the body's size so far once the answer's head has come (0) and
  // after each piece of the body; runs on the fetching thread.
  std::function<void(std::size_t bytes)> arrived;

  bool stopped() const { return stop && stop->stopped(); }
  void tell_arrived(std::size_t bytes) const {
    if (arrived) arrived(bytes);
  }
};
