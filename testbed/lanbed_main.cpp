// lanbed: brings an emulated LAN up from a description file, runs a command on its PC, and
// removes it again.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/output/help_formatter.h"
#include "emulator/helper_run.h"
#include "testbed/description_rules.h"
#include "testbed/lan_bed.h"

namespace {

volatile sig_atomic_t g_stop = 0;

nlohmann::json ReadDescription(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  nlohmann::json description;
  try {
    description = nlohmann::json::parse(file);
  } catch (const nlohmann::json::exception& error) {
    // Its text says where: "parse error at line 3, column 14: ...", after a code of its own.
    const std::string what = error.what();
    const std::size_t where = what.find("parse error");
    throw std::runtime_error(
        path + " is not JSON: " + (where == std::string::npos ? what : what.substr(where)));
  }
  if (!name.empty()) description["name"] = name;
  return description;
}

// `up` keeps the bed until one of these; blocked but while it waits, so that none falls
// between the look at the flag and the wait, or ends it before its bed is removed.
void StopOnSignals(sigset_t& waiting_mask) {
  sigset_t stops;
  sigemptyset(&stops);
  struct sigaction stop {};
  stop.sa_handler = [](int) { g_stop = 1; };
  sigemptyset(&stop.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaddset(&stops, signal_number);
    sigaction(signal_number, &stop, nullptr);
  }
  sigprocmask(SIG_BLOCK, &stops, &waiting_mask);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Builds emulated LANs of storage devices out of network namespaces (as root), runs "
      "commands on their PC, and removes them.",
      "lanbed"};
  // Each subcommand a section of the manual page.
  app.formatter(quenby::HelpFormatter());
  app.set_version_flag("--version", std::string("lanbed ") + QUENBY_VERSION,
                       "print the version and end");
  app.set_help_all_flag("--help-all", "print the help of every subcommand and end");
  app.require_subcommand(1);
  app.footer(
      "Exit status: run gives the command's own status (128 + the signal that ended it), 127 "
      "when there is no such command; 1 the LAN could not be built or removed, or a bed of that "
      "name is in use; 2 a usage error, or down of a bed that a running lanbed up or run keeps "
      "(it names that lanbed's pid).\n"
      "The description's fields are described in docs/emulated-lan.md "
      "(/usr/share/doc/quenby-tools/docs/emulated-lan.md when installed).");
  std::string file, name;
  std::vector<std::string> command;

  CLI::App* run = app.add_subcommand(
      "run",
      "bring a LAN up, run a command on its PC (standard input, output and error pass through), "
      "remove the LAN");
  run->add_option("file", file, "LAN description (JSON)")->required()->check(CLI::ExistingFile);
  run->add_option("--name", name, "bed name instead of the file's");
  run->add_option("command", command, "command and arguments, after --")->required();

  CLI::App* up = app.add_subcommand("up", "bring a LAN up and keep it until interrupted");
  up->add_option("file", file, "LAN description (JSON)")->required()->check(CLI::ExistingFile);
  up->add_option("--name", name, "bed name instead of the file's");

  CLI::App* down = app.add_subcommand(
      "down", "remove what a bed of exactly that name left behind: its namespaces and folder");
  down->add_option("name", name, "bed name")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    std::fprintf(stderr, "lanbed: %s\n", error.what());
    return 2;
  }

  if (down->parsed()) {
    try {
      lanbed::CheckName(name);
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "lanbed: %s\n", error.what());
      return 2;
    }
  }
  // As a shell would refuse it, but before a LAN is built for it.
  if (run->parsed() && nasemu::FindProgram(command.front()).empty()) {
    std::fprintf(stderr, "lanbed: cannot run %s: no such program, or not one that can be run\n",
                 command.front().c_str());
    return 127;
  }
  sigset_t waiting_mask;
  if (up->parsed()) StopOnSignals(waiting_mask);

  try {
    if (down->parsed()) {
      if (const pid_t runner = lanbed::RunnerOf(name); runner > 0) {
        std::fprintf(stderr,
                     "lanbed: bed %s is in use: lanbed (pid %d) runs it and removes it when it "
                     "ends (Ctrl-C there, or kill %d)\n",
                     name.c_str(), static_cast<int>(runner), static_cast<int>(runner));
        return 2;
      }
      std::printf("removed %d namespaces of %s\n", lanbed::RemoveLeftovers(name), name.c_str());
      return 0;
    }
    lanbed::LanBed bed(ReadDescription(file, name));
    bed.MarkRunner();
    if (run->parsed()) {
      const int status = lanbed::RunAttached(bed.PcCommand(command));
      bed.Down();
      return status;
    }
    std::printf("LAN %s is up; PC namespace %s. Ctrl-C removes it.\n", bed.name().c_str(),
                bed.pc_namespace().c_str());
    std::fflush(stdout);
    while (!g_stop) sigsuspend(&waiting_mask);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lanbed: %s\n", error.what());
    return 1;
  }
}
