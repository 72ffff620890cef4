# Tests that drive the window under Wine or flood an emulated LAN each take the whole machine:
# beside one another, on two cores, one starves the other's waits. They all hold this lock as
# well as their own (a Wine prefix's).
set(QUENBY_ALONE_LOCK window_or_flood)

# Gives every test of a gtest_discover_tests(... TEST_LIST list) call the locks named after the
# list. gtest's discovery takes one value a property, so the locks are set once the tests are
# known, by a file that CTest reads after the discovered tests.
function(quenby_lock_discovered_tests test_list)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${test_list}_locks.cmake")
  file(WRITE "${file}"
    "foreach(test IN LISTS ${test_list})\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK \"${ARGN}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
