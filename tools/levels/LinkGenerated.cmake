# Points LINK (content/scenes/.generated) at TARGET, the build's generated content, so that the maps'
# tilesets, whose images are ../.generated/sprites/..., open with their tiles in the Tiled editor
# wherever the build folder is. The build that ran last owns the link; the link is git-ignored, and
# nothing generated is written into the source tree. A source tree that cannot be written to keeps no
# link and the build goes on.
#   cmake -DLINK=<link> -DTARGET=<folder> -P LinkGenerated.cmake
foreach(required LINK TARGET)
  if(NOT ${required})
    message(FATAL_ERROR "LinkGenerated.cmake: ${required} is missing")
  endif()
endforeach()
if(IS_SYMLINK "${LINK}")
  file(READ_SYMLINK "${LINK}" current)
  if(current STREQUAL TARGET)
    return()
  endif()
  file(REMOVE "${LINK}")
elseif(EXISTS "${LINK}")
  message(WARNING "${LINK} is not a link to the generated content; the maps' tilesets may find no images")
  return()
endif()
file(CREATE_LINK "${TARGET}" "${LINK}" RESULT result SYMBOLIC)
if(NOT result EQUAL 0)
  message(STATUS "No link to the generated content for the Tiled editor at ${LINK}: ${result}")
endif()
