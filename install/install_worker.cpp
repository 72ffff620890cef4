#include "install/install_worker.h"

#include <algorithm>

#include "install/share_layout.h"

namespace quenby {

namespace {

// A name that stays one step below its folder on any share: not empty, not "." or "..", and
// without a separator or a control byte.
bool IsPlainName(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  return std::none_of(part.begin(), part.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\\' || c == '/' || byte < 0x20 || byte == 0x7f;
  });
}

// The volume path split at either separator, then the file's name; empty when any part is not
// a plain name, so that such a place is never written.
std::vector<std::string> PartsBelowDevice(std::string_view volume_path, std::string_view name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = volume_path.find_first_of("\\/", start);
    parts.emplace_back(volume_path.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  parts.emplace_back(name);
  if (!std::all_of(parts.begin(), parts.end(), IsPlainName)) return {};
  return parts;
}

InstallFile FileAt(const char* payload_type, std::uint16_t id, const char* name,
                   const char* staging, std::string_view device_address,
                   std::string_view volume_path) {
  return {payload_type,
          id,
          name,
          staging,
          DestinationPath(device_address, volume_path, name),
          PartsBelowDevice(volume_path, name)};
}

bool IsLanguageRow(int row) {
  return row >= 0 && row < kLanguageRows;
}

// A file whose place is not plain names fails without reaching the writer.
FileWrite WriteOne(PayloadWriter& writer, const InstallFile& file) {
  if (file.parts.empty()) return {false, "the path on the device is not a plain name", 0};
  return writer.Write(file);
}

void FailureEnding(ProtocolState& state, const InstallProgress& progress) {
  if (progress.failing) progress.failing();
  state.context.control.Set("stop");
  SendControl(state);
}

}  // namespace

std::vector<InstallFile> InstallFiles(AddOn addon, int language_row, VolumeLayout layout,
                                      std::string_view device_address,
                                      std::string_view volume_path) {
  std::vector<InstallFile> files;
  if (addon == AddOn::BitTorrent) {
    for (const BitTorrentFile& file : BitTorrentPackage())
      files.push_back(FileAt(kBitTorrentPayloadType, file.id, file.name, file.staging,
                             device_address, volume_path));
    return files;
  }
  if (!IsLanguageRow(language_row)) return files;
  for (const PayloadFile& file :
       PayloadCatalogue()[static_cast<std::size_t>(language_row)].Files(layout))
    files.push_back(
        FileAt(kLanguagePayloadType, file.id, file.name, "", device_address, volume_path));
  return files;
}

InstallOutcome RunInstallWorker(ProtocolState& state, std::string_view device_address, AddOn addon,
                                int language_row, PayloadWriter& writer,
                                const InstallProgress& progress) {
  const bool bitTorrent = addon == AddOn::BitTorrent;
  RequestContext& context = state.context;
  InstallOutcome outcome;

  context.access_mode.Set("rw");
  bool silent = SetAccessMode(state) != 1 && progress.silence_ends;

  // Once a stop is asked, nothing more is asked: the stop before the first file ends the run.
  const auto stop = [&progress] { return progress.stop_asked && progress.stop_asked(); };
  const auto ask = [&] {
    if (stop()) return QueryAnswer::None;
    const QueryAnswer answer = QuerySharenameAnswer(state);
    silent = silent && answer == QueryAnswer::None;
    return answer;
  };
  outcome.layout = AskShareLayout(context.sharename, ask, [&] { return silent || stop(); });
  outcome.sharename = context.sharename.str();
  // A share name cut short by a stop is no silence.
  if (silent && !stop()) {
    outcome.silent = true;
    outcome.layout.reset();
    FailureEnding(state, progress);
    return outcome;
  }
  // A volume of another name, or one whose name was too long to know, has no place for the
  // files; a row the catalogue does not have has no files to tell the device of.
  if (!outcome.layout || (!bitTorrent && !IsLanguageRow(language_row))) {
    FailureEnding(state, progress);
    return outcome;
  }
  const std::string volume_path = VolumePath(*outcome.layout, outcome.sharename, bitTorrent);
  outcome.files = InstallFiles(addon, language_row, *outcome.layout, device_address, volume_path);

  const std::size_t count = outcome.files.size();
  for (const InstallFile& file : outcome.files) {
    if (progress.stop_asked && progress.stop_asked()) {
      outcome.stopped = true;
      FailureEnding(state, progress);
      return outcome;
    }
    if (progress.starting) progress.starting(file, outcome.written, count);
    const FileWrite written = WriteOne(writer, file);
    if (progress.done) progress.done(file, written);
    if (!written.written) {
      // Files written before it stay; the next one is not tried.
      outcome.failure = written;
      FailureEnding(state, progress);
      return outcome;
    }
    ++outcome.written;
  }

  if (progress.telling) progress.telling(outcome);
  if (bitTorrent) {
    context.addon.Set("BT");
    outcome.confirmed = NotifyAddOn(state) == 1;
  } else {
    context.codepage.Set(PayloadCatalogue()[static_cast<std::size_t>(language_row)].codepage);
    outcome.confirmed = SetCodepage(state) == 1;
  }
  outcome.installed = true;
  return outcome;
}

}  // namespace quenby
