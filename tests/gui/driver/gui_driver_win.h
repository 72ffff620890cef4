// The driver's commands carried out on the program's windows.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/gui/driver/driver_program.h"
#include "tests/gui/driver/input_settling_win.h"

namespace quenby::gui {

class GuiDriver : public CommandRunner {
 public:
  GuiDriver();
  ~GuiDriver() override;
  GuiDriver(const GuiDriver&) = delete;
  GuiDriver& operator=(const GuiDriver&) = delete;

  std::vector<std::string> Run(const Command& command) override;

 private:
  using Lines = std::vector<std::string>;
  using Handler = std::function<Lines(const Command&)>;

  Lines FindMain(int seconds);
  // With `control` non-zero, only a window that holds that control.
  Lines FindModal(int seconds, int control);
  Lines FindBox(int seconds);
  Lines WaitRows(int id, int rows, int seconds);
  // Makes `window` of another process the main window and the target.
  void TakeMain(HWND window, HWND marker_list);
  Lines Press(int id);
  Lines WaitEnded(int seconds);
  HWND Target() const;
  // Control `id` of the target window; 0 is the target window itself.
  HWND TargetControl(int id) const;

  std::map<std::string, Handler> handlers_;
  HWND main_ = nullptr;
  HWND target_ = nullptr;
  HANDLE process_ = nullptr;
  ProgramQueue queue_;
};

}  // namespace quenby::gui
