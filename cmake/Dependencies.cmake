# zlib, libjpeg (IJG v62 interface), expat and minizip for both trees, as imported targets.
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

# expat and minizip, the XML parser and zip reader of the article-file readers. Debian ships
# expat for the native tree; setup.sh builds the rest from Debian's source packages.
if(WIN32)
  set(CORVELLE_EXPAT_PREFIX "/var/cache/corvelle/expat-i686" CACHE PATH "expat built for mingw")
  set(CORVELLE_MINIZIP_PREFIX "/var/cache/corvelle/minizip-i686" CACHE PATH "minizip built for mingw")
  foreach(lib IN ITEMS expat minizip)
    string(TOUPPER ${lib} upper)
    if(NOT EXISTS ${CORVELLE_${upper}_PREFIX}/lib/lib${lib}.a)
      message(FATAL_ERROR "${lib} for mingw is missing at ${CORVELLE_${upper}_PREFIX}: run scripts/setup.sh")
    endif()
    add_library(corvelle_${lib} STATIC IMPORTED GLOBAL)
    set_target_properties(corvelle_${lib} PROPERTIES IMPORTED_LOCATION ${CORVELLE_${upper}_PREFIX}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(corvelle_expat PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CORVELLE_EXPAT_PREFIX}/include INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
  set_target_properties(corvelle_minizip PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CORVELLE_MINIZIP_PREFIX}/include/minizip INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
else()
  find_package(EXPAT REQUIRED)
  add_library(corvelle_expat INTERFACE IMPORTED GLOBAL)
  target_link_libraries(corvelle_expat INTERFACE EXPAT::EXPAT)
  # zlib's own minizip, built by setup.sh (Debian's package loses ZIP64 entry sizes).
  set(CORVELLE_MINIZIP_PREFIX "/var/cache/corvelle/minizip-native" CACHE PATH "minizip built from zlib's sources")
  if(NOT EXISTS ${CORVELLE_MINIZIP_PREFIX}/lib/libminizip.a)
    message(FATAL_ERROR "minizip is missing at ${CORVELLE_MINIZIP_PREFIX}: run scripts/setup.sh")
  endif()
  add_library(corvelle_minizip STATIC IMPORTED GLOBAL)
  set_target_properties(corvelle_minizip PROPERTIES IMPORTED_LOCATION ${CORVELLE_MINIZIP_PREFIX}/lib/libminizip.a
    INTERFACE_INCLUDE_DIRECTORIES ${CORVELLE_MINIZIP_PREFIX}/include/minizip INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
endif()
add_library(corvelle::expat ALIAS corvelle_expat)
add_library(corvelle::minizip ALIAS corvelle_minizip)
