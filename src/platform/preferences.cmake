# The preference store and its platform side; included from this folder's CMakeLists.txt.
target_sources(velkaro_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/json-settings-format.h
  ${CMAKE_CURRENT_LIST_DIR}/json-settings-format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preference-store.h
  ${CMAKE_CURRENT_LIST_DIR}/preference-store.cpp)
