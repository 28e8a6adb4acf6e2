#pragma once
// What the system opens magnet links and web pages with, as the end-to-end
// tests see it: while a ShellHandlersRecorded lives, every magnet: and
// http: target any program hands to the shell is written, one a line, to a
// file of the test's choosing by shell_target_recorder.exe (built beside the
// tests), rather than opened. The registry's handlers are put back after.
// Tests of other processes that record too wait for one another.
#include <windows.h>

#include <string>
#include <vector>

class ShellHandlersRecorded {
public:
  // Records into `file`; problem() says why it could not.
  explicit ShellHandlersRecorded(const std::wstring& file);
  ~ShellHandlersRecorded();
  ShellHandlersRecorded(const ShellHandlersRecorded&) = delete;
  ShellHandlersRecorded& operator=(const ShellHandlersRecorded&) = delete;

  const std::wstring& problem() const { return problem_; }
  // The targets handed to the shell so far, in order (UTF-8 lines read back).
  std::vector<std::wstring> targets() const;

private:
  struct Saved {
    std::wstring scheme;
    bool existed = false;
    std::wstring command;  // the command it had
  };
  std::wstring file_;
  std::wstring problem_;
  HANDLE turn_ = nullptr;
  std::vector<Saved> saved_;
};
