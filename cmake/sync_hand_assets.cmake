# Brings the build's copy of the hand-authored assets up to date:
#   cmake -DSOURCE=<source assets> -DDEST=<build assets> -P sync_hand_assets.cmake
# New and changed files are copied; a file copied by an earlier run that is gone from the source
# is removed. The build's assets folder also holds the generated assets, so only files listed in
# this copy's own manifest (DEST/.hand_assets) are ever removed.
file(GLOB_RECURSE current RELATIVE ${SOURCE} ${SOURCE}/*)
set(manifest ${DEST}/.hand_assets)
if(EXISTS ${manifest})
  file(STRINGS ${manifest} previous)
  if(current)
    list(REMOVE_ITEM previous ${current})
  endif()
  foreach(gone IN LISTS previous)
    file(REMOVE ${DEST}/${gone})
    message(STATUS "Removed ${gone}: it is no longer among the hand-authored assets")
    # Folders it leaves empty go too.
    get_filename_component(dir ${DEST}/${gone} DIRECTORY)
    while(NOT dir STREQUAL DEST AND IS_DIRECTORY ${dir})
      file(GLOB entries LIST_DIRECTORIES true ${dir}/*)
      if(entries)
        break()
      endif()
      file(REMOVE_RECURSE ${dir})
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
  endforeach()
endif()
file(COPY ${SOURCE}/ DESTINATION ${DEST})
list(JOIN current "\n" listing)
file(WRITE ${manifest} "${listing}\n")
