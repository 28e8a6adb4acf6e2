#pragma once
// The platform's suggestions under an edit box (IAutoComplete, as the Run
// box has them): typing shows the given texts that begin with what is
// typed; Down opens the list, Up, Down and Enter choose, Esc closes it.
// The texts are asked for whenever the list is built anew.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct IAutoComplete2;

class EditSuggestions {
public:
  using Source = std::function<std::vector<std::wstring>()>;

  EditSuggestions() = default;
  EditSuggestions(const EditSuggestions&) = delete;
  EditSuggestions& operator=(const EditSuggestions&) = delete;
  ~EditSuggestions();

  // Gives `edit` its suggestions, asked of `source` on the window's thread.
  // False (the box then works without them) when the platform has none.
  bool attach(HWND edit, Source source);
  // The box is gone: the suggestions with it.
  void detach();
  // Whether the list shows under the box now.
  bool dropped_down() const;
  // The texts have changed: the list is built from them anew when it next
  // opens (a list that shows now is left as it is).
  void texts_changed();

private:
  IAutoComplete2* complete_ = nullptr;
};
