# The metainfo agrees with the tree: its newest release is the version the build says it is
# (so software centres never show an old number for a new package), and every screenshot it
# points at is a file in packaging/screenshots/ of this repository.
#   cmake -DMETAINFO=file -DVERSION=x.y.z -DSOURCE_DIR=dir -P check_metainfo.cmake
file(READ ${METAINFO} text)
string(REGEX MATCH "<release[^>]*version=\"([^\"]+)\"" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${METAINFO}: no <release> entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${METAINFO}: the newest release is ${CMAKE_MATCH_1}, the project version is ${VERSION}")
endif()
string(REGEX MATCHALL "/main/packaging/screenshots/[^<]+</image>" shots "${text}")
if(NOT shots)
  message(FATAL_ERROR "${METAINFO}: no screenshots of the repository's packaging/screenshots/")
endif()
foreach(shot ${shots})
  string(REGEX REPLACE "^/main/(.*)</image>$" "\\1" path "${shot}")
  if(NOT EXISTS ${SOURCE_DIR}/${path})
    message(FATAL_ERROR "${METAINFO}: screenshot ${path} is not in the tree")
  endif()
endforeach()
