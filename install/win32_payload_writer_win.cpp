#include <windows.h>

#include "install/payload_catalogue.h"
#include "install/win32_payload_writer.h"
#include "install/write_payload.h"

namespace quenby {

FileWrite Win32PayloadWriter::Write(const InstallFile& file) {
  const bool staged = file.staging[0] != '\0';
  int written = 0;
  if (staged) {
    CreateDirectoryA(kStagingFolder, nullptr);  // it may be there already
    written = WritePayload(file.payload_type, file.id, file.staging, file.destination);
  } else {
    written = WritePayload(file.payload_type, file.id, file.destination, "");
  }
  if (written == 1) return {true, "", 0};
  // WritePayload tells only that the destination does not hold the payload afterwards.
  return {false, "the file could not be written onto the share", 0};
}

}  // namespace quenby
