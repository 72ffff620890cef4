// libsmbclient, through which the installs write their files, loaded when an install first needs
// it: the other commands start without it and the many libraries it brings.
#pragma once

#include <libsmbclient.h>

#include <string>

namespace quenby {

// The library's calls that the installs' writer makes.
// clang-format off
#define QUENBY_SMB_CALLS(call)              \
  call(smbc_new_context)                    \
  call(smbc_free_context)                   \
  call(smbc_init_context)                   \
  call(smbc_setDebug)                       \
  call(smbc_setLogCallback)                 \
  call(smbc_setOptionDebugToStderr)         \
  call(smbc_setOptionUserData)              \
  call(smbc_getOptionUserData)              \
  call(smbc_setFunctionAuthDataWithContext) \
  call(smbc_setOptionUseKerberos)           \
  call(smbc_setOptionFallbackAfterKerberos) \
  call(smbc_setOptionUseCCache)             \
  call(smbc_setOptionNoAutoAnonymousLogin)  \
  call(smbc_setOptionProtocols)             \
  call(smbc_setTimeout)                     \
  call(smbc_setWorkgroup)                   \
  call(smbc_setUser)                        \
  call(smbc_setConfiguration)               \
  call(smbc_getFunctionOpen)                \
  call(smbc_getFunctionWrite)               \
  call(smbc_getFunctionClose)               \
  call(smbc_getFunctionOpendir)             \
  call(smbc_getFunctionClosedir)            \
  call(smbc_getFunctionUnlink)
// clang-format on

struct SmbClient {
#define QUENBY_SMB_CALL(name) decltype(&::name) name = nullptr;
  QUENBY_SMB_CALLS(QUENBY_SMB_CALL)
#undef QUENBY_SMB_CALL
};

// The library, loaded at the first call and kept for the process; nullptr when this PC lacks it
// or one of its calls, with `missing` (when given) saying what to install.
const SmbClient* LoadSmbClient(std::string* missing = nullptr);

}  // namespace quenby
