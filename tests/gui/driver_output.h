// Reading what the GUI driver prints and what the screen shows, for the tests that drive a
// window.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testbed/process.h"
#include "tests/gui/gui_session.h"

namespace quenby::test {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The driver prints each text on one line: a line break as \n, a tab as \t, a backslash as
// \\.
inline std::string Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

// The fields of one output line, tab-separated, each unescaped.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    fields.push_back(Unescaped(line.substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// A screenshot once the pixel at (x, y) has `colour`, or the last of twenty tries a tenth of a
// second apart: the screen shows what the program painted a moment after it has painted it.
inline Screenshot CaptureWhenPainted(GuiSession& session, const std::string& path, int x, int y,
                                     const std::array<std::uint8_t, 3>& colour) {
  Screenshot shot;
  for (int attempt = 0; attempt < 20; ++attempt) {
    shot = session.Capture(path);
    if (shot.At(x, y) == colour) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return shot;
}

using Rgb = std::array<std::uint8_t, 3>;
inline constexpr Rgb kBackground{0, 98, 147};
inline constexpr Rgb kWhite{255, 255, 255};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int middle_y() const { return (top + bottom) / 2; }
};

inline Rect ParseRect(const std::string& text) {
  Rect r;
  EXPECT_EQ(std::sscanf(text.c_str(), "%d %d %d %d", &r.left, &r.top, &r.right, &r.bottom), 4)
      << text;
  return r;
}

// The screen rectangle of the static text or group box with this text, from "statics".
inline Rect StaticRect(const std::string& statics, const std::string& text) {
  for (const std::string& line : Lines(statics)) {
    const auto fields = Fields(line);
    if (fields.size() == 4 && fields[2] == text) return ParseRect(fields[3]);
  }
  ADD_FAILURE() << "no static \"" << text << "\" in\n" << statics;
  return {};
}

inline bool HasPixel(const Screenshot& shot, const Rect& r, const Rgb& colour) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      if (shot.At(x, y) == colour) return true;
    }
  }
  return false;
}

// Where a test keeps its screenshot `name`: out/gui/, which outlives the test.
inline std::string ShotPath(const std::string& name) {
  const std::string folder = lanbed::ProgramFolder() + "/../gui";
  std::filesystem::create_directories(folder);
  return folder + "/" + name + ".png";
}

}  // namespace quenby::test
