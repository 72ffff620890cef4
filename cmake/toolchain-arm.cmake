# The device: ARMv5TE, EABI, soft-float, linked statically against musl.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv5te)

# C-style C++ compiled by g++ against musl's headers; the musl gcc wrapper links it (Debian has
# no libstdc++ for musl, and the program needs none).
set(CMAKE_C_COMPILER arm-linux-musleabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

execute_process(COMMAND arm-linux-gnueabi-gcc -print-file-name=include
                OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(musl_include /usr/include/arm-linux-musleabi)

# Paths from this machine stay out of the output, so every build gives the same bytes.
get_filename_component(source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(target_flags "-march=armv5te -mfloat-abi=soft -fno-pie -ffile-prefix-map=${source_root}=.")
# Plain variables rather than *_INIT: these flags describe the device, not a choice, and a build
# folder configured with an older toolchain must not keep stale ones in its cache.
set(CMAKE_C_FLAGS "${target_flags}")
set(CMAKE_CXX_FLAGS "${target_flags} -nostdinc -isystem ${musl_include} -isystem ${gcc_include}")
set(CMAKE_EXE_LINKER_FLAGS "-static -no-pie -Wl,--build-id=none")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
