# The newest release in the metainfo is the version the build says it is, so software
# centres never show an old version number for a new package.
#   cmake -DMETAINFO=file -DVERSION=x.y.z -P check_release.cmake
file(READ ${METAINFO} text)
string(REGEX MATCH "<release[^>]*version=\"([^\"]+)\"" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${METAINFO}: no <release> entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${METAINFO}: the newest release is ${CMAKE_MATCH_1}, the project version is ${VERSION}")
endif()
