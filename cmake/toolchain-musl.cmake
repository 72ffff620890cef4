# The native watchdog: this machine's processor, linked statically against musl (musl-tools).
# C-style C++ compiled by g++ against musl's headers; the musl gcc wrapper links it, as for the
# device.
set(CMAKE_C_COMPILER musl-gcc)
set(CMAKE_CXX_COMPILER g++)

execute_process(COMMAND gcc -print-file-name=include
                OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND gcc -dumpmachine
                OUTPUT_VARIABLE gcc_machine OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "-gnu" "-musl" musl_machine "${gcc_machine}")
set(musl_include /usr/include/${musl_machine})

set(CMAKE_C_FLAGS "")
set(CMAKE_CXX_FLAGS "-nostdinc -isystem ${musl_include} -isystem ${gcc_include}")
set(CMAKE_EXE_LINKER_FLAGS "-static")

set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
