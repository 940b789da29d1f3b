# zlib and libjpeg (IJG v62 interface) for both trees, as imported targets.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

if(WIN32)
  set(CORVELLE_JPEG_PREFIX "/var/cache/corvelle/libjpeg-turbo-i686" CACHE PATH "libjpeg-turbo built for mingw")
  if(NOT EXISTS ${CORVELLE_JPEG_PREFIX}/lib/libjpeg.a)
    message(FATAL_ERROR "libjpeg for mingw is missing at ${CORVELLE_JPEG_PREFIX}: run scripts/setup.sh")
  endif()
  add_library(corvelle_jpeg STATIC IMPORTED GLOBAL)
  set_target_properties(corvelle_jpeg PROPERTIES
    IMPORTED_LOCATION ${CORVELLE_JPEG_PREFIX}/lib/libjpeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${CORVELLE_JPEG_PREFIX}/include)
else()
  find_package(JPEG REQUIRED)
  add_library(corvelle_jpeg INTERFACE IMPORTED GLOBAL)
  target_link_libraries(corvelle_jpeg INTERFACE JPEG::JPEG)
endif()
add_library(corvelle::jpeg ALIAS corvelle_jpeg)

if(NOT WIN32 AND CORVELLE_BENCH)
  find_package(benchmark REQUIRED)
endif()
