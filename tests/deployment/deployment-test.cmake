# SPDX-License-Identifier: MIT
# Installs the application into a folder of its own, then starts the installed copy there with the
# simulated developer tools first on PATH, and expects it to draw its page listing their devices.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DEXECUTABLE=<path in folder>
#     [-DDEPLOYMENT_TARGET=<oldest macOS the bundle claims>] -P deployment-test.cmake
# The simulated tools' device set defaults to the one under HOME, which on a Mac is the real one.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/macho.cmake")
set(device_set "${PREFIX}-device-set")
file(REMOVE_RECURSE "${PREFIX}" "${device_set}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${result}")
endif()

# The copy must not lean on anything outside itself but the system: where the build's Qt is still
# installed (Homebrew's, here), a library that points there would load anyway and hide it.
if(EXECUTABLE MATCHES "^(.*\\.app)/")
  set(bundle "${PREFIX}/${CMAKE_MATCH_1}")
  execute_process(COMMAND codesign --verify --deep --strict "${bundle}"
    RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The installed bundle's signature does not hold:\n${errors}")
  endif()
  macho_files(binaries "${bundle}")
  # Homebrew's libplist is linked as a library of its own, which macdeployqt must carry in.
  file(GLOB carried_libplist "${bundle}/Contents/Frameworks/libplist*.dylib")
  if(NOT carried_libplist)
    message(FATAL_ERROR "The bundle carries no libplist in Contents/Frameworks")
  endif()
  if(NOT "${PREFIX}/${EXECUTABLE}" IN_LIST binaries)
    message(FATAL_ERROR "The bundle's executable is not among its Mach-O files:\n${binaries}")
  endif()
  if(NOT DEPLOYMENT_TARGET)
    message(FATAL_ERROR "No DEPLOYMENT_TARGET: the oldest macOS that the bundle claims is needed")
  endif()
  set(outside "")
  # Homebrew pours the bottles built for this Mac's macOS, not for the oldest that Info.plist claims:
  # a bundle made on a newer Mac carries libraries that an older one refuses to load.
  set(too_new "")
  foreach(binary IN LISTS binaries)
    execute_process(COMMAND otool -L "${binary}" OUTPUT_VARIABLE linked COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "\n[ \t]+(/opt/homebrew|/usr/local|/opt/local)/[^ ]+" found "${linked}")
    foreach(library IN LISTS found)
      string(STRIP "${library}" library)
      string(APPEND outside "  ${binary} links ${library}\n")
    endforeach()
    execute_process(COMMAND otool -l "${binary}" OUTPUT_VARIABLE load_commands COMMAND_ERROR_IS_FATAL ANY)
    macho_minimum_macos(minimum "${load_commands}")
    if(minimum VERSION_GREATER DEPLOYMENT_TARGET)
      string(APPEND too_new "  ${binary} needs macOS ${minimum}\n")
    endif()
  endforeach()
  if(outside)
    message(FATAL_ERROR "The installed bundle links libraries outside itself:\n${outside}")
  endif()
  if(too_new)
    message(FATAL_ERROR "The installed bundle claims macOS ${DEPLOYMENT_TARGET} (its deployment "
      "target), but these need a newer one, as built for this Mac:\n${too_new}"
      "Make the bundle on the oldest macOS it claims, or claim this Mac's (a new build folder, "
      "or -DCMAKE_OSX_DEPLOYMENT_TARGET).")
  endif()
  # What the copy really loads, @rpath resolved, is said by the dynamic loader as it starts.
  set(ENV{DYLD_PRINT_LIBRARIES} 1)
else()
  # What the loader finds for the executable at start; a library on its own would look up its
  # needs without the executable's search path, which the running copy never does.
  execute_process(COMMAND ldd "${PREFIX}/${EXECUTABLE}" OUTPUT_VARIABLE linked COMMAND_ERROR_IS_FATAL ANY)
  if(linked MATCHES "([^ \t\n]+) => not found")
    message(FATAL_ERROR "The installed copy needs ${CMAKE_MATCH_1}, which is not found:\n${linked}")
  endif()
  # Which libraries the running copy loads, plugins included, is said by the loader as it calls
  # each one's initialisation.
  set(ENV{LD_DEBUG} libs)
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
# fail_on_loads_outside(LOADED PREFIX ALLOWED WHAT): every line of the loader's account that
# matches LOADED names, after PREFIX, a path that must match ALLOWED.
function(fail_on_loads_outside loaded prefix allowed what)
  string(REGEX MATCHALL "${loaded}" loads "${errors}")
  set(outside "")
  foreach(load IN LISTS loads)
    string(REGEX REPLACE "^${prefix}" "" path "${load}")
    if(NOT path MATCHES "${allowed}")
      string(APPEND outside "  ${path}\n")
    endif()
  endforeach()
  if(outside)
    message(FATAL_ERROR "The installed copy loaded ${what} from outside itself:\n${outside}")
  endif()
endfunction()

if(DEFINED ENV{LD_DEBUG})
  # Qt's deployment script also copies system libraries, the C library among them, which come from
  # the system as they should; Qt's, QCoro's and libplist's must come from the copy, not from the
  # system's.
  if(NOT errors MATCHES "calling init: [^\n]*/libQt6Core")
    message(FATAL_ERROR "The loader did not say where the installed copy found Qt:\n${errors}")
  endif()
  file(REAL_PATH "${PREFIX}" real_prefix)
  fail_on_loads_outside("calling init: [^\n]*/lib(Qt6|QCoro6|plist)[^\n/]*" "calling init: "
    "^(${PREFIX}/|${real_prefix}/)" "Qt, QCoro or libplist")
  if(NOT errors MATCHES "calling init: [^\n]*/libplist")
    message(FATAL_ERROR "The loader did not say where the installed copy found libplist:\n${errors}")
  endif()
endif()
if(DEFINED ENV{DYLD_PRINT_LIBRARIES})
  file(REAL_PATH "${bundle}" real_bundle)
  fail_on_loads_outside("dyld\\[[0-9]+\\]: [^\n]+" "dyld\\[[0-9]+\\]: (<[^>]*> )?"
    "^(${bundle}/|${real_bundle}/|/System/|/usr/lib/|/Library/Apple/)" "libraries")
endif()
message("${output}")
