#pragma once
// The texts an edit box's suggestions offer, and the enumerator
// (IEnumString) through which the platform's suggestion list reads them.
// The list may read them on a thread of its own (on Windows it enumerates on
// a background thread), while the box's owner changes them on the window's
// thread: the owner publishes the texts whole, and each enumeration reads one
// snapshot that no later change touches.
#include <windows.h>

#include <objidl.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SuggestionTexts {
public:
  using Snapshot = std::shared_ptr<const std::vector<std::wstring>>;

  // From now on, enumerations that begin read `texts`.
  void publish(std::vector<std::wstring> texts);
  // The texts as they are now, never changed after; safe from any thread.
  Snapshot snapshot() const;

private:
  mutable std::mutex lock_;
  Snapshot texts_ = std::make_shared<const std::vector<std::wstring>>();
};

// A new enumerator of `texts`, with its one reference the caller's; null
// when memory runs out. Each of its calls may come from any thread, at once.
// It reads a snapshot of the texts when it is made and at each Reset.
IEnumString* new_suggestion_enumerator(std::shared_ptr<const SuggestionTexts> texts);
