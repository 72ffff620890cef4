// lanbed: brings an emulated LAN up from a description file, runs a command on its PC, and
// removes it again.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "testbed/lan_bed.h"

namespace {

volatile sig_atomic_t g_stop = 0;

nlohmann::json ReadDescription(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  nlohmann::json description = nlohmann::json::parse(file);
  if (!name.empty()) description["name"] = name;
  return description;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Emulated LANs of storage devices in network namespaces."};
  app.require_subcommand(1);
  std::string file, name;
  std::vector<std::string> command;

  CLI::App* run = app.add_subcommand("run", "bring a LAN up, run a command on its PC, remove it");
  run->add_option("file", file, "LAN description (JSON)")->required()->check(CLI::ExistingFile);
  run->add_option("--name", name, "bed name instead of the file's");
  run->add_option("command", command, "command and arguments, after --")->required();

  CLI::App* up = app.add_subcommand("up", "bring a LAN up and keep it until interrupted");
  up->add_option("file", file, "LAN description (JSON)")->required()->check(CLI::ExistingFile);
  up->add_option("--name", name, "bed name instead of the file's");

  CLI::App* down = app.add_subcommand("down", "remove what a bed of that name left behind");
  down->add_option("name", name, "bed name")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    std::fprintf(stderr, "lanbed: %s\n", error.what());
    return 2;
  }

  try {
    if (down->parsed()) {
      std::printf("removed %d namespaces of %s\n", lanbed::RemoveLeftovers(name), name.c_str());
      return 0;
    }
    lanbed::LanBed bed(ReadDescription(file, name));
    if (run->parsed()) {
      const auto result = bed.RunInPc(command, std::chrono::minutes(10));
      std::cout << result.out << std::flush;
      std::cerr << result.err << std::flush;
      return result.exit_code;
    }
    std::printf("LAN %s is up; PC namespace %s. Ctrl-C removes it.\n", bed.name().c_str(),
                bed.pc_namespace().c_str());
    std::fflush(stdout);
    signal(SIGINT, [](int) { g_stop = 1; });
    signal(SIGTERM, [](int) { g_stop = 1; });
    while (!g_stop) pause();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lanbed: %s\n", error.what());
    return 1;
  }
}
