# Fails the build, and removes the file, unless BINARY is what the device runs: a static,
# stripped ARM EABI5 executable for ARMv5TE with soft-float.
execute_process(COMMAND ${FILE_PROGRAM} -b ${BINARY} OUTPUT_VARIABLE description)
execute_process(COMMAND ${READELF_PROGRAM} -A ${BINARY} OUTPUT_VARIABLE attributes)

set(problems "")
foreach(expected "ELF 32-bit LSB executable" "ARM" "EABI5" "statically linked" "stripped")
  string(FIND "${description}" "${expected}" found)
  if(found EQUAL -1)
    list(APPEND problems "file does not say \"${expected}\"")
  endif()
endforeach()
if(NOT attributes MATCHES "Tag_CPU_arch: v5TE\n")
  list(APPEND problems "readelf -A does not give Tag_CPU_arch: v5TE")
endif()
if(attributes MATCHES "Tag_ABI_VFP_args: VFP registers")
  list(APPEND problems "hard-float calling convention")
endif()

if(problems)
  file(REMOVE ${BINARY})
  list(JOIN problems "; " text)
  message(FATAL_ERROR "${BINARY} is not the device's program: ${text}\n${description}${attributes}")
endif()
