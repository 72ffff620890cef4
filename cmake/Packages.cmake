# Where the packages users install land; packaging/ makes them, tests/packaging/ checks them.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE QUENBY_DEB_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(QUENBY_SETUP "${CMAKE_SOURCE_DIR}/out/win32/quenby-setup-${PROJECT_VERSION}.exe")
set(QUENBY_ZIP "${CMAKE_SOURCE_DIR}/out/win32/quenby-${PROJECT_VERSION}-win32.zip")
set(QUENBY_DEB
    "${CMAKE_SOURCE_DIR}/out/linux/quenby-tools_${PROJECT_VERSION}_${QUENBY_DEB_ARCHITECTURE}.deb")
# The manual pages of the three programs (PROGRAM.1), made by the native build from their help.
set(QUENBY_MANUAL_FOLDER "${CMAKE_SOURCE_DIR}/out/linux")
set(QUENBY_RELEASE_OUT "${CMAKE_SOURCE_DIR}/out/linux-release")
