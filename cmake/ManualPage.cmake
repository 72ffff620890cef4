# A program's manual page, made by help2man from the program's own help and version, so that the
# page always says what --help says: out/linux/PROGRAM.1, target PROGRAM_manual.
include_guard(GLOBAL)
function(quenby_manual_page program name help_option)
  if(NOT QUENBY_TARGET STREQUAL "linux")
    return()
  endif()
  add_custom_command(OUTPUT "${QUENBY_OUT}/${program}.1"
    COMMAND help2man --no-info "--help-option=${help_option}" "--name=${name}"
            --output "${QUENBY_OUT}/${program}.1" "$<TARGET_FILE:${program}>"
    DEPENDS ${program}
    COMMENT "Making the manual page of ${program}"
    VERBATIM)
  add_custom_target(${program}_manual ALL DEPENDS "${QUENBY_OUT}/${program}.1")
endfunction()
