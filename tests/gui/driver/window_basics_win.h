// Small pieces every command uses: messages with a time limit, controls by id, texts, rects.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

namespace quenby::gui {

// How long a message to the program or a wait for it may take before the command fails: well
// above a handler that blocks for seconds on the network, well below a test's limit.
inline constexpr DWORD kAnswerLimitMs = 30000;

// SendMessage that fails the command instead of hanging when the program does not answer.
LRESULT Send(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
// The same for messages with a text buffer: their UTF-16 forms cross processes whole.
LRESULT SendWide(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Post(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

// The child control of `parent` with that id; fails when there is none.
HWND Control(HWND parent, int id);
// The id as the program wrote it: -1 for the 0xFFFF of static texts and group boxes.
int ControlId(HWND control);

std::string ClassName(HWND window);
// Texts are read in UTF-16, which the system copies between processes whatever the program
// uses, and given out in UTF-8.
std::string Utf8(const wchar_t* text);
// The window's text as WM_GETTEXT gives it.
std::string WindowText(HWND window);
std::string RectText(const RECT& rect);
RECT ScreenRect(HWND window);
RECT ClientScreenRect(HWND window);

// Waits until the program's thread has handled its queued input and waits for more; fails
// after kAnswerLimitMs.
void WaitUntilHandled(HANDLE process);

// Calls `done` every few milliseconds until it returns true or `limit` has passed.
template <typename Done>
bool PollUntil(std::chrono::milliseconds limit, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    Sleep(10);
  }
}

}  // namespace quenby::gui
