# SPDX-License-Identifier: MIT
# The reading of Mach-O files that the deployment test does on a Mac, here on any system: the
# minimum macOS out of `otool -l` texts of each kind, and which files are Mach-O at all.
#   cmake -DWORK_DIR=<empty folder of its own> -P macho-test.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/macho.cmake")

set(failures "")
# expect_minimum(SAMPLE EXPECTED): the minimum macOS read out of otool-samples/SAMPLE.txt.
function(expect_minimum sample expected)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/otool-samples/${sample}.txt" load_commands)
  macho_minimum_macos(minimum "${load_commands}")
  if(NOT minimum STREQUAL expected)
    set(failures "${failures}  ${sample}: read \"${minimum}\", expected \"${expected}\"\n" PARENT_SCOPE)
  endif()
endfunction()

# A bottle poured on macOS 15; the tools' and the source's versions and the library's own are not
# the system's.
expect_minimum(homebrew-dylib 15.0)
# Each architecture says its own: the newest of them is what the file needs.
expect_minimum(universal-executable 15.4)
# Built for macOS before 10.14.
expect_minimum(version-min-macosx 10.13)
# The platform by name, and a Mac Catalyst command whose version is iOS's.
expect_minimum(zippered-framework 14.0)
expect_minimum(no-minimum "")
macho_minimum_macos(minimum "Velkaro.app/Contents/Resources/qt.conf: is not an object file\n")
if(NOT minimum STREQUAL "")
  string(APPEND failures "  a file that is not Mach-O: read \"${minimum}\"\n")
endif()

# The first bytes of each kind of file; only the Mach-O ones are listed, and no link.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/Contents/Frameworks/QtCore.framework/Versions/A")
set(kinds
  "Contents/MacOS/Velkaro=\\317\\372\\355\\376\\014\\000\\000\\001"
  "Contents/Frameworks/QtCore.framework/Versions/A/QtCore=\\312\\376\\272\\276\\000\\000\\000\\002"
  "Contents/Frameworks/libold.dylib=\\316\\372\\355\\376\\007\\000\\000\\000"
  "Contents/Frameworks/libswapped.dylib=\\376\\355\\372\\317\\001\\000\\000\\014"
  "Contents/Frameworks/libelf.so=\\177ELF\\002\\001\\001\\000"
  "Contents/Resources/qt.conf=[Paths]\\nPlugins = PlugIns\\n"
  "Contents/Resources/empty=")
foreach(kind IN LISTS kinds)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${kind}")
  get_filename_component(folder "${WORK_DIR}/${CMAKE_MATCH_1}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND printf "${CMAKE_MATCH_2}" OUTPUT_FILE "${WORK_DIR}/${CMAKE_MATCH_1}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(CREATE_LINK Versions/A/QtCore "${WORK_DIR}/Contents/Frameworks/QtCore.framework/QtCore" SYMBOLIC)
macho_files(found "${WORK_DIR}")
list(TRANSFORM found REPLACE "^${WORK_DIR}/" "")
list(SORT found)
set(expected Contents/Frameworks/QtCore.framework/Versions/A/QtCore Contents/Frameworks/libold.dylib
  Contents/Frameworks/libswapped.dylib Contents/MacOS/Velkaro)
if(NOT found STREQUAL expected)
  string(APPEND failures "  Mach-O files: found \"${found}\", expected \"${expected}\"\n")
endif()

if(failures)
  message(FATAL_ERROR "Mach-O reading went wrong:\n${failures}")
endif()
message("Mach-O reading: every case as expected")
