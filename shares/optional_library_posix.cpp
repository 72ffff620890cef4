#include "shares/optional_library_posix.h"

#include <dlfcn.h>

namespace quenby {

bool OptionalLibrary::Open() {
  // Kept loaded for the process: its calls are used until the command ends.
  handle_ = dlopen(name_.soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) return true;
  missing_ = std::string("cannot load ") + name_.soname + ", " + name_.used_for + ": install " +
             name_.install;
  return false;
}

void* OptionalLibrary::Symbol(const char* symbol) {
  void* found = handle_ != nullptr ? dlsym(handle_, symbol) : nullptr;
  if (found == nullptr && missing_.empty())
    missing_ =
        std::string(name_.soname) + " lacks " + symbol + ": install a current " + name_.current;
  return found;
}

}  // namespace quenby
