#pragma once
// The status line 透明标签1: red text on whatever lies beneath it. It paints
// no background of its own. Its texts may be longer than its width (the
// failures of several sites): a tip shows the whole text, and each site's
// count and time on a line of its own, while the mouse rests on it.
#include <windows.h>

#include "search/results/search_status.h"
#include "text/text.h"

class StatusLineLabel {
public:
  // Takes the label `label` of `window` and makes its tip (owned by the
  // window, which destroys it with itself), showing the label's text; its
  // lines are at most `max_tip_width` pixels wide. False when the tip cannot
  // be made.
  bool attach(HWND window, HWND label, int max_tip_width);
  // The tip's lines at most `max_width` pixels wide (the window moved to a
  // display of another scale).
  void set_tip_width(int max_width);
  // Lets go of the label and its tip once the window is gone.
  void detach();

  // Shows `line`'s text in the label, then repaints what lies beneath it, so
  // the old text does not show through the new one; the tip takes its tip.
  // Nothing happens once the label is gone.
  void show(const StatusLine& line);
  // The same for a text whose tip is itself.
  void show_text(const Text& text);
  // Says that memory ran out ("搜索失败：内存不足"). When even that cannot be
  // shown, the label keeps its text: this is the last word of a handler that
  // nothing may leave.
  void show_out_of_memory() noexcept;

  HWND label() const { return label_; }
  // The tip, or null before it is made and once the window is gone.
  HWND tip() const { return tip_; }

private:
  void set_tip_text(const Text& tip);

  HWND label_ = nullptr;
  HWND tip_ = nullptr;
};

// The label's colours, as the window answers WM_CTLCOLORSTATIC for it: red
// text, a transparent background and no brush.
LRESULT status_line_colours(HDC dc);
