# pelk_static_codecs: the codec libraries as static archives with the static
# libraries they need themselves (as pkg-config lists them), and the C++
# runtime linked in as well. A program linked so loads only the C library at
# start, instead of some fifteen shared libraries of which one run needs
# one or two. Left undefined, with a message, when an archive is missing.
if(NOT PELK_STATIC_CODECS)
  return()
endif()
find_package(PkgConfig)
if(NOT PKG_CONFIG_FOUND)
  message(STATUS "pkg-config missing: the command-line tool links the codecs as shared libraries")
  return()
endif()
pkg_check_modules(PELK_CODEC_DEPS QUIET libtiff-4 libpng16 libjpeg zlib)
if(NOT PELK_CODEC_DEPS_FOUND)
  message(STATUS "codec packages not found by pkg-config: the command-line tool links them as shared libraries")
  return()
endif()
set(_archives)
foreach(_name IN LISTS PELK_CODEC_DEPS_STATIC_LIBRARIES ITEMS gif)
  if(_name MATCHES "^(m|pthread|dl|rt|c)$")
    continue()
  endif()
  find_library(PELK_STATIC_${_name} NAMES lib${_name}.a NO_CACHE)
  if(NOT PELK_STATIC_${_name})
    message(STATUS "lib${_name}.a missing: the command-line tool links the codecs as shared libraries")
    return()
  endif()
  list(APPEND _archives ${PELK_STATIC_${_name}})
endforeach()
list(REMOVE_DUPLICATES _archives)
add_library(pelk_static_codecs INTERFACE)
# Archives may need each other in any order: one group resolves them all.
target_link_libraries(pelk_static_codecs INTERFACE
  "-Wl,--start-group" ${_archives} "-Wl,--end-group" m Threads::Threads)
target_link_options(pelk_static_codecs INTERFACE -static-libstdc++ -static-libgcc)
