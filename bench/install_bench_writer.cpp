// The install benchmark's writer: the files of one language row on layout HDD_1, written as
// quenbyctl writes them, built as the Debian package builds quenbyctl.
//   install_bench_writer IP ROW
#include <cstdio>
#include <string>

#include "install/install_worker.h"
#include "shares/share_writer.h"

int main(int argc, char** argv) {
  using namespace quenby;
  if (argc != 3) return 2;
  ShareWriterOptions options;
  options.address = argv[1];
  const auto writer = MakeShareWriter(std::move(options));
  for (const InstallFile& file :
       InstallFiles(AddOn::LanguagePack, std::stoi(argv[2]), VolumeLayout::Hdd1, argv[1],
                    VolumePath(VolumeLayout::Hdd1, "HDD_1", false))) {
    const FileWrite outcome = writer->Write(file);
    if (!outcome.written) {
      std::fprintf(stderr, "%s: %s\n", file.name, outcome.reason.c_str());
      return 1;
    }
  }
  return 0;
}
