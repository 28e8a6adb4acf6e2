#pragma once
// The platform's suggestions under an edit box (IAutoComplete, as the Run
// box has them): typing shows the given texts that begin with what is
// typed; Down opens the list, Up, Down and Enter choose, Esc closes it.
// The list reads the texts on a thread of its own (suggestion_enumerator_win32.h).
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "win32/suggestion_enumerator_win32.h"

struct IAutoComplete2;

class EditSuggestions {
public:
  EditSuggestions() = default;
  EditSuggestions(const EditSuggestions&) = delete;
  EditSuggestions& operator=(const EditSuggestions&) = delete;
  ~EditSuggestions();

  // Gives `edit` its suggestions, the texts last set. False (the box then
  // works without them) when the platform has none.
  bool attach(HWND edit);
  // The box is gone: the suggestions with it.
  void detach();
  // Whether the list shows under the box now.
  bool dropped_down() const;
  // The texts offered from now on: the list is built from them anew when it
  // next opens (a list that shows now is left as it is). Throws
  // std::bad_alloc when memory runs out; the texts are then as they were.
  void set_texts(std::vector<std::wstring> texts);

private:
  IAutoComplete2* complete_ = nullptr;
  std::shared_ptr<SuggestionTexts> texts_ = std::make_shared<SuggestionTexts>();
};
