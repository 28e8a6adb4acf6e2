#include "win32/edit_suggestions_win32.h"

#include <objbase.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// The texts of one enumeration, taken from the source when the list is
// built (Reset), so that a change while it is read never shows half.
class TextEnumerator final : public IEnumString {
public:
  explicit TextEnumerator(EditSuggestions::Source source) : source_(std::move(source)) { reload(); }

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
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG wanted, LPOLESTR* out, ULONG* given) override {
    if (!out || (wanted > 1 && !given)) return E_POINTER;
    ULONG count = 0;
    while (count < wanted && next_ < texts_.size()) {
      const std::wstring& text = texts_[next_];
      const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
      auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
      if (!copy) break;
      CopyMemory(copy, text.c_str(), bytes);
      out[count++] = copy;
      ++next_;
    }
    if (given) *given = count;
    return count == wanted ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    next_ = std::min(texts_.size(), next_ + count);
    return next_ < texts_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    reload();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumString** out) override {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) TextEnumerator(source_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

private:
  void reload() {
    next_ = 0;
    try {
      texts_ = source_();
    } catch (...) {
      texts_.clear();
    }
  }

  ULONG references_ = 1;
  EditSuggestions::Source source_;
  std::vector<std::wstring> texts_;
  size_t next_ = 0;
};

}  // namespace

EditSuggestions::~EditSuggestions() { detach(); }

bool EditSuggestions::attach(HWND edit, Source source) {
  detach();
  // The suggestions are COM objects of the window's thread. (A second call on
  // the thread is harmless; the thread keeps COM for the rest of the run.)
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) return false;
  IAutoComplete2* complete = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_IAutoComplete2,
                              reinterpret_cast<void**>(&complete)))) {
    return false;
  }
  auto* texts = new (std::nothrow) TextEnumerator(std::move(source));
  if (!texts) {
    complete->Release();
    return false;
  }
  const HRESULT init = complete->Init(edit, texts, nullptr, nullptr);
  texts->Release();  // the suggestions hold their own reference
  if (FAILED(init)) {
    complete->Release();
    return false;
  }
  complete->SetOptions(ACO_AUTOSUGGEST | ACO_UPDOWNKEYDROPSLIST);
  complete_ = complete;
  return true;
}

void EditSuggestions::detach() {
  if (!complete_) return;
  complete_->Enable(FALSE);
  complete_->Release();
  complete_ = nullptr;
}

bool EditSuggestions::dropped_down() const {
  if (!complete_) return false;
  IAutoCompleteDropDown* drop_down = nullptr;
  if (FAILED(complete_->QueryInterface(IID_IAutoCompleteDropDown, reinterpret_cast<void**>(&drop_down)))) return false;
  DWORD flags = 0;
  LPWSTR selected = nullptr;
  const HRESULT status = drop_down->GetDropDownStatus(&flags, &selected);
  if (selected) CoTaskMemFree(selected);
  drop_down->Release();
  return SUCCEEDED(status) && (flags & ACDD_VISIBLE);
}

void EditSuggestions::texts_changed() {
  // A list that shows would open again at once; it is built anew from the
  // texts when it next opens anyway.
  if (!complete_ || dropped_down()) return;
  IAutoCompleteDropDown* drop_down = nullptr;
  if (FAILED(complete_->QueryInterface(IID_IAutoCompleteDropDown, reinterpret_cast<void**>(&drop_down)))) return;
  drop_down->ResetEnumerator();
  drop_down->Release();
}
