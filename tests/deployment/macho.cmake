# SPDX-License-Identifier: MIT
# What the deployment test reads off the Mach-O files of the installed bundle: which files are
# Mach-O, and the oldest macOS that each can load on, as `otool -l` gives its load commands.

# macho_files(OUT FOLDER): every regular file under FOLDER that starts with a Mach-O magic number,
# thin (either byte order, 32 or 64 bits) or universal. Symbolic links are left out: a framework's
# links lead to a file that is listed itself.
function(macho_files out folder)
  file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${folder}/*")
  set(found "")
  foreach(candidate IN LISTS candidates)
    if(IS_SYMLINK "${candidate}")
      continue()
    endif()
    file(READ "${candidate}" magic LIMIT 4 HEX)
    if(magic MATCHES "^(feedface|feedfacf|cefaedfe|cffaedfe|cafebabe|cafebabf)$")
      list(APPEND found "${candidate}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# macho_minimum_macos(OUT LOAD_COMMANDS): the newest of the minimum macOS versions that the text of
# `otool -l` names, over every architecture of the file; empty when it names none. Binaries made
# for macOS 10.14 and later say it in LC_BUILD_VERSION (minos, for the platform macOS, which otool
# writes as 1 or by name: a zippered binary also has one for Mac Catalyst, whose version is iOS's);
# older ones in LC_VERSION_MIN_MACOSX (version).
function(macho_minimum_macos out load_commands)
  string(REGEX MATCHALL
    "cmd LC_BUILD_VERSION\n[^\n]*cmdsize[^\n]*\n[ \t]*platform[ \t]+[^\n]+\n[ \t]*minos[ \t]+[0-9.]+"
    builds "${load_commands}")
  string(REGEX MATCHALL "cmd LC_VERSION_MIN_MACOSX\n[^\n]*cmdsize[^\n]*\n[ \t]*version[ \t]+[0-9.]+"
    older "${load_commands}")
  set(newest "")
  foreach(command IN LISTS builds older)
    if(command MATCHES "platform[ \t]+([^ \t\n]+)")
      if(NOT CMAKE_MATCH_1 MATCHES "^(1|[Mm][Aa][Cc][Oo][Ss])$")
        continue()
      endif()
    endif()
    string(REGEX MATCH "[0-9.]+$" version "${command}")
    if(newest STREQUAL "" OR version VERSION_GREATER newest)
      set(newest "${version}")
    endif()
  endforeach()
  set(${out} "${newest}" PARENT_SCOPE)
endfunction()
