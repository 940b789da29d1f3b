# `make dist` (the dist target of the Windows tree): the release folder and its reproducible
# zip in build/windows/dist, made by scripts/make-dist.sh. The dist_package test makes the
# package afresh and checks it unpacks, is reproducible and that the packaged program starts.
find_program(CORVELLE_STRIP NAMES i686-w64-mingw32-strip REQUIRED)
get_property(example_skin GLOBAL PROPERTY CORVELLE_EXAMPLE_SKIN)
set(CORVELLE_DIST_ARGS ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/dist $<TARGET_FILE:Corvelle>
  $<TARGET_FILE:corvelle-cli> ${example_skin} ${CORVELLE_STRIP})
add_custom_target(dist
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-dist.sh ${CORVELLE_DIST_ARGS}
  DEPENDS Corvelle corvelle-cli example_skin
  COMMENT "Packaging Corvelle ${PROJECT_VERSION}"
  VERBATIM)
add_test(NAME dist_package
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-dist.sh ${CMAKE_BINARY_DIR}/dist-test $<TARGET_FILE:window-probe>
          ${CORVELLE_DIST_ARGS})
set_tests_properties(dist_package PROPERTIES TIMEOUT 300 RESOURCE_LOCK desktop)
