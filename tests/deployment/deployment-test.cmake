# SPDX-License-Identifier: MIT
# Installs the application into a folder of its own, then starts the installed copy there with the
# simulated developer tools first on PATH, and expects it to draw its page listing their devices.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DEXECUTABLE=<path in folder> -P deployment-test.cmake
# The simulated tools' device set defaults to the one under HOME, which on a Mac is the real one.
set(device_set "${PREFIX}-device-set")
file(REMOVE_RECURSE "${PREFIX}" "${device_set}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${result}")
endif()

set(ENV{PATH} "$ENV{VELKARO_SIMULATED_TOOLS}:$ENV{PATH}")
set(ENV{VELKARO_SIMULATED_STATE_DIR} "${device_set}")
# The copy has only the platform plugin the deployment put beside it, the one for the screen
# (Cocoa in the bundle, xcb on Linux): on Linux it draws into a display server of its own.
unset(ENV{QT_QPA_PLATFORM})
set(display_server "")
if(NOT EXECUTABLE MATCHES "\\.app/")
  find_program(xvfb_run xvfb-run REQUIRED)
  set(display_server "${xvfb_run}" --auto-servernum --server-args=-screen\ 0\ 1280x800x24)
endif()
set(ENV{VELKARO_QUIT_ONCE_LISTED} 1)
execute_process(COMMAND ${display_server} "${PREFIX}/${EXECUTABLE}"
  WORKING_DIRECTORY "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
  # Well within the test's own limit, so that a copy that never shows its page is ended here.
  TIMEOUT 480)
# The simulated tools list twelve devices.
if(NOT result EQUAL 0 OR NOT output MATCHES "Listed 12 devices")
  message(FATAL_ERROR "The installed copy did not show the listed devices (exit: ${result}).\n"
    "stdout:\n${output}\nstderr:\n${errors}")
endif()
message("${output}")
