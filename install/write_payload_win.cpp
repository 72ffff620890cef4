#include "install/write_payload.h"

namespace quenby {

int g_bLastCopyFailed = 0;

int WritePayload(std::string, int, std::string, std::string) {
  g_bLastCopyFailed = 1;
  return 0;
}

}  // namespace quenby
