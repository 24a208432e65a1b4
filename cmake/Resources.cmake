# Lays out build/bin/Resources: the files of resources/, the shipped fonts under the names
# the program reads, their digest list, and the built-in digest of the default font.
set(ZQ_RESOURCES_DIR "${ZQ_BIN_DIR}/Resources")

file(GLOB_RECURSE zq_resource_files CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/resources"
  "${CMAKE_SOURCE_DIR}/resources/*")
foreach(relative IN LISTS zq_resource_files)
  configure_file("${CMAKE_SOURCE_DIR}/resources/${relative}" "${ZQ_RESOURCES_DIR}/${relative}" COPYONLY)
endforeach()

set(ZQ_INTER_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Folder of Debian's Inter .otf files")
set(ZQ_NOTO_CJK_COLLECTION "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc" CACHE FILEPATH
  "Debian's Noto Sans CJK collection")
set(ZQ_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

set(zq_font_outputs
  "${ZQ_RESOURCES_DIR}/Inter-Regular.ttf"
  "${ZQ_RESOURCES_DIR}/Inter-Medium.ttf"
  "${ZQ_RESOURCES_DIR}/Inter-SemiBold.ttf"
  "${ZQ_RESOURCES_DIR}/NotoSansCJKsc-Regular.otf"
  "${ZQ_RESOURCES_DIR}/font-hashes.json"
  "${ZQ_GENERATED_DIR}/BuiltInFontDigest.h")
# Debian's python3 sees python3-fonttools; another python3 earlier on PATH may not.
set(ZQ_DEBIAN_PYTHON "/usr/bin/python3" CACHE FILEPATH "A python3 that sees python3-fonttools")
add_custom_command(
  OUTPUT ${zq_font_outputs}
  COMMAND "${ZQ_DEBIAN_PYTHON}" "${CMAKE_SOURCE_DIR}/cmake/prepare_fonts.py"
          --inter-dir "${ZQ_INTER_DIR}" --noto-collection "${ZQ_NOTO_CJK_COLLECTION}"
          --resources "${ZQ_RESOURCES_DIR}" --header "${ZQ_GENERATED_DIR}/BuiltInFontDigest.h"
  DEPENDS "${CMAKE_SOURCE_DIR}/cmake/prepare_fonts.py"
          "${ZQ_INTER_DIR}/Inter-Regular.otf" "${ZQ_INTER_DIR}/Inter-Medium.otf"
          "${ZQ_INTER_DIR}/Inter-SemiBold.otf" "${ZQ_NOTO_CJK_COLLECTION}"
  COMMENT "Preparing the shipped fonts and their digests"
  VERBATIM)
add_custom_target(zq_resources ALL DEPENDS ${zq_font_outputs})

# The default font's expected digest, for the text engine's load check.
add_library(zq_font_digest INTERFACE)
target_include_directories(zq_font_digest INTERFACE "${ZQ_GENERATED_DIR}")
add_dependencies(zq_font_digest zq_resources)
