/*
 * Keeps the suggestion texts as an unchanging shared snapshot, swapped whole under a mutex, and
 * serves them through a reference-counted enumerator. Each enumerator holds the source, its own
 * snapshot and a position, guarded by its own mutex. Reset takes a fresh snapshot from the source,
 * and Clone shares the snapshot and copies the position.
 */
#include "win32/suggestion_enumerator_win32.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

void SuggestionTexts::publish(std::vector<std::wstring> texts) {
  // Built before the lock is taken, so readers wait only for the swap.
  Snapshot published = std::make_shared<const std::vector<std::wstring>>(std::move(texts));
  const std::lock_guard<std::mutex> hold(lock_);
  texts_.swap(published);  // the old snapshot is let go outside the lock
}

SuggestionTexts::Snapshot SuggestionTexts::snapshot() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return texts_;
}

namespace {

class TextEnumerator final : public IEnumString {
public:
  TextEnumerator(std::shared_ptr<const SuggestionTexts> source, SuggestionTexts::Snapshot texts, size_t next)
      : source_(std::move(source)), texts_(std::move(texts)), next_(next) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumString) {
      *out = static_cast<IEnumString*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return references_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, LPOLESTR* out, ULONG* given) override {
    // A null count is allowed only when at most one text is asked for.
    if (!out || (wanted > 1 && !given)) return E_POINTER;
    const std::lock_guard<std::mutex> hold(lock_);
    ULONG count = 0;
    while (count < wanted && next_ < texts_->size()) {
      const std::wstring& text = (*texts_)[next_];
      // Counts the terminating null: a text of 3 characters takes 8 bytes with a 2-byte wchar_t.
      const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
      auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
      // When memory runs out, the texts copied so far are kept and S_FALSE reports that fewer
      // came.
      if (!copy) break;
      CopyMemory(copy, text.c_str(), bytes);
      out[count++] = copy;
      ++next_;
    }
    if (given) *given = count;
    return count == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const std::lock_guard<std::mutex> hold(lock_);
    // Clamped to the end, so a skip past it leaves the position at size and returns S_FALSE.
    next_ = std::min(texts_->size(), next_ + count);
    return next_ < texts_->size() ? S_OK : S_FALSE;
  }
  // The list is built anew: from the texts as they are now.
  HRESULT STDMETHODCALLTYPE Reset() override {
    // Taken before this enumerator's lock, so the two mutexes are never held together.
    SuggestionTexts::Snapshot now = source_->snapshot();
    const std::lock_guard<std::mutex> hold(lock_);
    texts_.swap(now);
    next_ = 0;
    return S_OK;
  }
  // The same texts from the same place.
  HRESULT STDMETHODCALLTYPE Clone(IEnumString** out) override {
    if (!out) return E_POINTER;
    const std::lock_guard<std::mutex> hold(lock_);
    *out = new (std::nothrow) TextEnumerator(source_, texts_, next_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

private:
  // Private, so only Release deletes it.
  ~TextEnumerator() = default;

  std::atomic<ULONG> references_{1};
  const std::shared_ptr<const SuggestionTexts> source_;
  std::mutex lock_;  // texts_ and next_
  SuggestionTexts::Snapshot texts_;
  size_t next_;
};

}  // namespace

IEnumString* new_suggestion_enumerator(std::shared_ptr<const SuggestionTexts> texts) {
  SuggestionTexts::Snapshot now = texts->snapshot();
  return new (std::nothrow) TextEnumerator(std::move(texts), std::move(now), 0);
}
