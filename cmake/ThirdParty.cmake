# Header-only libraries from Debian's packages. The cross compiler must not see the rest of
# /usr/include, so it gets a folder that holds just these.
set(thirdparty "${CMAKE_BINARY_DIR}/thirdparty-include")
file(MAKE_DIRECTORY "${thirdparty}")
foreach(dir nlohmann CLI)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/install-deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${thirdparty}/${dir}" SYMBOLIC)
endforeach()
add_library(thirdparty_headers INTERFACE)
target_include_directories(thirdparty_headers SYSTEM INTERFACE "${thirdparty}")
