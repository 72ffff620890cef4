// Writes one payload of the program's own onto a device share.
#pragma once

#include <string>

namespace quenby {

// 1 when the last WritePayload failed, 0 when it succeeded.
extern int g_bLastCopyFailed;

// Writes payload (type, id) to `writePath`, or through the staging file `writePath` to
// `finalPath`; 1 when the destination now holds exactly the payload's bytes, else 0.
int WritePayload(std::string type, int id, std::string writePath, std::string finalPath);

}  // namespace quenby
