#include "win32/edit_suggestions_win32.h"

#include <objbase.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <utility>

EditSuggestions::~EditSuggestions() { detach(); }

bool EditSuggestions::attach(HWND edit) {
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
  IEnumString* texts = new_suggestion_enumerator(texts_);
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

void EditSuggestions::set_texts(std::vector<std::wstring> texts) {
  texts_->publish(std::move(texts));
  // A list that shows would open again at once; it is built anew from the
  // texts when it next opens anyway.
  if (!complete_ || dropped_down()) return;
  IAutoCompleteDropDown* drop_down = nullptr;
  if (FAILED(complete_->QueryInterface(IID_IAutoCompleteDropDown, reinterpret_cast<void**>(&drop_down)))) return;
  drop_down->ResetEnumerator();
  drop_down->Release();
}
