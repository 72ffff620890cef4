// A library of the system that only some commands use, loaded with dlopen when one of them runs:
// every other command starts without it, and a PC that lacks it says what to install when it is
// needed. The library's headers give the calls' types; nothing is linked.
#pragma once

#include <string>

namespace quenby {

// How a missing library is told to the user.
struct OptionalLibraryName {
  const char* soname;    // as the library's SONAME: "libsmbclient.so.0"
  const char* used_for;  // "through which ...": what the command does with it
  const char* install;   // "the Debian package X": what brings it
  const char* current;   // the package of which a current version has every call
};

class OptionalLibrary {
 public:
  explicit OptionalLibrary(const OptionalLibraryName& name) : name_(name) {}

  // Loads the library; false, with Missing() said, when it cannot be.
  bool Open();
  // Finds `call` as its type; one not found is noted, and Missing() names the first.
  template <typename Call>
  void Find(const char* symbol, Call& call) {
    call = reinterpret_cast<Call>(Symbol(symbol));
  }
  // Empty when the library and every call asked for were found; otherwise the user's line.
  const std::string& Missing() const { return missing_; }

 private:
  void* Symbol(const char* symbol);

  OptionalLibraryName name_;
  void* handle_ = nullptr;
  std::string missing_;
};

}  // namespace quenby
