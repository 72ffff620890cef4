// The GUI driver's command words, checked before anything runs: portable, so the rules are
// tested natively.
//
// quenby_gui_driver.exe COMMAND [COMMAND...], each command one argument, words separated by
// blanks. Each prints its lines; an action prints "ok". ID is a control id of the target
// window (-1 for 0xFFFF), 0 the target window itself.
//   main SECONDS        wait for the main window (title "Veltrow Quenby Utility", control
//                       1000) and make it the target
//   modal SECONDS [ID]  wait for another visible dialog of the main window's thread (a modal
//                       dialog or message box; with ID, one holding that control) and make it
//                       the target; back: the main again
//   box SECONDS         wait for a message box of any program (one that shows nothing else)
//                       and make it the main window and the target
//   caption, text ID    the target's title, a control's text
//   enabled ID          enabled | disabled;  visible ID: visible | hidden
//   list ID             "rows N", then per row "* " (selected) or "  " and the cells, tab-joined
//   rows ID N SECONDS   wait until a list view has N rows or more: "rows K at MS", MS the
//                       wall-clock milliseconds since 1970 when it was seen
//   columns ID          per column "heading<TAB>width"
//   headings ID         per column "heading<TAB>width<TAB>text width", the last in the list's font
//   combo ID            "items N selected K" (K -1 for none), then the items
//   ipaddr ID           blank | a.b.c.d
//   click ID            a button click, back once its handler has returned
//   post-click ID       a button click queued for a handler that opens a modal box
//   click-row ID ROW    a left mouse click on the row's first cell of a list view
//   click-empty ID      a left mouse click below a list view's last row
//   key ID NAME         a key press (down up left right home end escape enter tab space) to a
//                       control or, with 0, to the target window
//   select-combo ID N   choose item N of a drop-down list, its parent told as for a user's choice
//                       (clicks, keys and choices return once the program has handled them)
//   type ID TEXT        click into an edit field (an address control: its first field) and type
//                       TEXT (the rest of the command, blanks kept single) character by
//                       character into whichever field has the focus, as a keyboard does
//   clear ID            empty an edit field or an address control
//   focus               the control with the keyboard focus: "ID", or "ID FIELD" inside an
//                       address control (fields 0 to 3 from the left); "none"
//   masked ID           whether an edit field shows its characters masked: masked | plain
//   post-command ID     queue the click notification of button ID to the target, as the button
//                       would send it (reaches the handler of a hidden button too)
//   progress ID         a progress bar's "position P range LOW HIGH"
//   gone SECONDS        wait until the target window is gone (or hidden): "gone"
//   statics             per static text, icon or group box "id<TAB>kind<TAB>text<TAB>l t r b",
//                       kind text, icon, bitmap, frame or group
//   rect [ID]           screen rectangle "left top right bottom"; client-rect: the client area
//   msgbox              "caption<TAB>text<TAB>icon", icon stop, exclamation, information,
//                       question, none (other for an icon of the program's own)
//   press ID            click a button of the target and wait until the target window is gone
//   sysmenu             the target's system menu: per item "id<TAB>text" or "separator"
//   syscommand ID       queue WM_SYSCOMMAND ID to the target; close: queue WM_CLOSE
//   ended SECONDS       wait until the main window is gone: "ended"
//   exists              whether the target window is still there: yes | no
//   minimize, restore   show the target window so
//   dpi-changed DPI     tell the target that it is now on a screen of DPI, as a move to another
//                       monitor does (WM_DPICHANGED, its suggested rectangle the window's own)
// Clicks, presses and choices refuse a control a user could not reach: hidden, disabled or in
// a window behind a modal one.
// Texts are UTF-8 on one line: line breaks as \n, tabs as \t, backslashes as \\.
// Exit status 0 when all succeeded; 1 at the first that failed, with one line on standard error
// saying which and why (the rest do not run); 2 when the command line is wrong (none runs).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quenby::gui {

// A command line that does not follow the rules; nothing has been run.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command that was run and did not do what it says.
struct CommandFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string text;  // as given, for messages
  std::string name;
  std::vector<std::string> words;  // the arguments after the name
  // The argument at `index` as a number; it has been checked to be one.
  int Number(std::size_t index) const;
};

// Splits one argument at blanks and checks the name and its arguments.
Command ParseCommand(std::string_view text);

// The virtual-key code of a key name (`down`, `escape`, ...), if it is one.
std::optional<std::uint8_t> KeyCode(std::string_view name);

// A text on one output line: line breaks become \n, tabs \t, backslashes \\.
std::string OneLine(std::string_view text);

// An address control's value as a.b.c.d, from its packed form (first octet highest).
std::string DottedAddress(std::uint32_t packed);

// A list view row: cells joined by tabs, "* " before a selected row and two blanks otherwise.
std::string ListRow(const std::vector<std::string>& cells, bool selected);

}  // namespace quenby::gui
