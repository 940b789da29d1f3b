# skin-extract then skin-build, as a distributor runs them: the package built from the
# extracted files must equal the original package file byte for byte.
#   CLI, EMULATOR  the program and what runs it ("" natively)
#   SOURCE         a package file, or --builtin
#   DEFINITION     the definition file name skin-extract writes
#   EXPECTED       the package file the result must equal
#   WORK           a scratch folder (emptied first)
file(REMOVE_RECURSE ${WORK})
set(run ${CLI})
if(EMULATOR)
  set(run ${EMULATOR} ${CLI})
endif()
execute_process(COMMAND ${run} skin-extract ${SOURCE} ${WORK}/skin RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "skin-extract failed (${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${run} skin-build ${WORK}/skin/${DEFINITION} ${WORK}/rebuilt.dat
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "skin-build failed (${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/rebuilt.dat ${EXPECTED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the package built from the extracted files differs from ${EXPECTED}")
endif()
# A second extraction into the same folder is refused and leaves the files alone.
execute_process(COMMAND ${run} skin-extract ${SOURCE} ${WORK}/skin RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "already exists")
  message(FATAL_ERROR "extracting over existing files: exit ${rc}, expected 2 and \"already exists\":\n${err}")
endif()
