# The fuzz targets: Debian's clang, for libFuzzer and its sanitizers.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
