# corvelle_attach_eldata(target): the program carries its reporter data block (options and
# the line table of its own code) as the RCDATA resource ELDATA, and the error dialog's
# templates and pictures. The block is written from the linked image, so the target is
# linked twice by AttachEldata.sh; code must not move.
set(CORVELLE_ATTACH_ELDATA ${CMAKE_CURRENT_LIST_DIR}/AttachEldata.sh CACHE INTERNAL "")
set(CORVELLE_REPORTER_RC ${CMAKE_CURRENT_LIST_DIR}/win32/TalvicLog.rc CACHE INTERNAL "")

function(corvelle_attach_eldata target)
  if(NOT WIN32)
    return()  # only Windows images carry the block
  endif()
  set(generator ${CMAKE_BINARY_DIR}/tools/eldatagen/eldatagen${CMAKE_EXECUTABLE_SUFFIX})
  set(emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
    ${CORVELLE_ATTACH_ELDATA} ${generator} "${emulator}" ${CMAKE_RC_COMPILER} --)
  add_dependencies(${target} eldatagen)
  target_sources(${target} PRIVATE ${CORVELLE_REPORTER_RC})
endfunction()
