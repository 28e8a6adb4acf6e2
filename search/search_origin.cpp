/*
 * Keeps the chosen search origins under one mutex, shared by every thread: set_search_origins
 * replaces them, note_answering_origin records which one answered, and search_origins lists them
 * starting from that one; with none chosen, both getters give the default origin.
 */
#include "search/search_origin.h"

#include <algorithm>
#include <mutex>

#include "search/address_rotation.h"

namespace {

std::mutex origin_lock;
std::vector<Text> chosen_origins;
size_t answered_last = 0;  // index into chosen_origins

}  // namespace

Text default_search_origin() { return Text("http://") + QUENLIT_SEARCH_HOST; }

Text search_origin() {
  std::lock_guard<std::mutex> hold(origin_lock);
  return chosen_origins.empty() ? default_search_origin() : chosen_origins.front();
}

std::vector<Text> search_origins() {
  std::lock_guard<std::mutex> hold(origin_lock);
  if (chosen_origins.empty()) return {default_search_origin()};
  std::vector<Text> ordered;
  for (size_t i : address_order(chosen_origins.size(), answered_last)) ordered.push_back(chosen_origins[i]);
  return ordered;
}

void note_answering_origin(const Text& origin) {
  std::lock_guard<std::mutex> hold(origin_lock);
  const auto found = std::find(chosen_origins.begin(), chosen_origins.end(), origin);
  // An origin that is not among the chosen ones, such as the default, leaves the index as it was.
  if (found != chosen_origins.end()) answered_last = static_cast<size_t>(found - chosen_origins.begin());
}

void set_search_origin(const Text& origin) {
  set_search_origins(origin.empty() ? std::vector<Text>() : std::vector<Text>{origin});
}

void set_search_origins(const std::vector<Text>& origins) {
  std::lock_guard<std::mutex> hold(origin_lock);
  chosen_origins = origins;
  // Reset because the old index could lie beyond the new list.
  answered_last = 0;
}
