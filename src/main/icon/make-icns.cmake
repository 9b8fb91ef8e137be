# SPDX-License-Identifier: MIT
# Renders the icon at every size an .icns holds and packs them with iconutil, which wants them as
# PNG files named by size in a folder ending in .iconset.
#   cmake -DRSVG_CONVERT=<path> -DICONUTIL=<path> -DSVG=<in.svg> -DICNS=<out.icns> -P make-icns.cmake
foreach(variable IN ITEMS RSVG_CONVERT ICONUTIL SVG ICNS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make-icns.cmake needs -D${variable}=...")
  endif()
endforeach()

get_filename_component(stem "${ICNS}" NAME_WE)
get_filename_component(folder "${ICNS}" DIRECTORY)
set(iconset "${folder}/${stem}.iconset")
file(REMOVE_RECURSE "${iconset}")
file(MAKE_DIRECTORY "${iconset}")

function(render pixels name)
  execute_process(
    COMMAND "${RSVG_CONVERT}" --width ${pixels} --height ${pixels} --output "${iconset}/${name}" "${SVG}"
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(size IN ITEMS 16 32 128 256 512)
  math(EXPR twice "${size} * 2")
  render(${size} icon_${size}x${size}.png)
  render(${twice} icon_${size}x${size}@2x.png)
endforeach()

execute_process(COMMAND "${ICONUTIL}" -c icns -o "${ICNS}" "${iconset}" COMMAND_ERROR_IS_FATAL ANY)
