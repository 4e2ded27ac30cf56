# The libraries of the browser edition, built for WebAssembly by scripts/web.sh
# into ZOTTEL_WEB_LIBRARIES (a prefix with include/ and lib/). They stand in for
# the desktop's pkg-config targets under the same names, so src/ links them
# unchanged.
set(ZOTTEL_WEB_LIBRARIES "" CACHE PATH "Prefix of the WebAssembly builds of SDL2, AdPlug, libbinio")
if(NOT EXISTS "${ZOTTEL_WEB_LIBRARIES}/lib/libSDL2.a")
  message(FATAL_ERROR "ZOTTEL_WEB_LIBRARIES does not hold the WebAssembly libraries: build with scripts/web.sh")
endif()

function(zottel_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  list(TRANSFORM L_INCLUDES PREPEND "${ZOTTEL_WEB_LIBRARIES}/include")
  list(TRANSFORM L_LIBS PREPEND "${ZOTTEL_WEB_LIBRARIES}/lib/")
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}" INTERFACE_LINK_LIBRARIES "${L_LIBS}")
endfunction()

zottel_web_library(SDL2 INCLUDES "/" LIBS libSDL2.a)
zottel_web_library(ADPLUG INCLUDES "/" "/libbinio" LIBS libadplug.a libbinio.a)

# The program throws to end a run from inside any wait; the browser build
# needs exception catching switched on for every object of the program.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
