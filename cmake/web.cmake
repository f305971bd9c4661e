# The browser build: both games to WebAssembly with emscripten (configured with emcmake), each in
# a folder of its own under build/web with its page and its data set preloaded into the browser's
# file system. The engine's sources are the native build's; src/web holds what the browser's SDL
# lacks (the mixer calls of the sound manager, a few SDL calls) and the hooks the page reads.

set(TALVORN_WEB_DATA "${CMAKE_SOURCE_DIR}/build/data" CACHE PATH "the generated data sets to preload")
set(TALVORN_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the pages go")

file(GLOB WEB_ENGINE_SOURCES CONFIGURE_DEPENDS src/*.cpp src/opl/*.cpp src/web/*.cpp)
# The world hash the page prints for the built-in demos is the demo player's own.
list(APPEND WEB_ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/tools/demobot/worldhash.cpp)

set(WEB_COMPILE -O2 -msimd128 -msse2 -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
set(WEB_LINK -O2
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=[FS,ENV]
  # The page writes the configuration when it is hidden, but only once it has been read.
  -Wl,--wrap=_Z10ReadConfigv
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)

foreach(variant a b)
  if(variant STREQUAL "a")
    set(game drelkast)
    set(caption "Drelkast 3D")
  else()
    set(game ashveil)
    set(caption "Ashveil")
  endif()
  string(TOUPPER ${variant} V)
  set(out ${TALVORN_WEB_OUT}/${game})
  add_executable(talvorn-${game} ${WEB_ENGINE_SOURCES})
  # src/web first: its SDL_mixer.h stands in for the browser's.
  target_include_directories(talvorn-${game} BEFORE PRIVATE src/web)
  target_include_directories(talvorn-${game} PRIVATE src tools/demobot)
  target_compile_definitions(talvorn-${game} PRIVATE TALVORN_BUILD_${V}=1 TALVORN_DATADIR="/usr/share/talvorn")
  target_compile_options(talvorn-${game} PRIVATE ${WEB_COMPILE})
  target_link_options(talvorn-${game} PRIVATE ${WEB_LINK}
    --preload-file ${TALVORN_WEB_DATA}/${game}@/usr/share/talvorn/${game})
  # A data set generated again is packed again.
  file(GLOB data_files CONFIGURE_DEPENDS ${TALVORN_WEB_DATA}/${game}/*)
  set_target_properties(talvorn-${game} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${out}
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${data_files}")
  set(TALVORN_PAGE_PROGRAM talvorn-${game})
  set(TALVORN_PAGE_GAME ${game})
  set(TALVORN_PAGE_CAPTION ${caption})
  configure_file(web/index.html ${out}/index.html @ONLY)
  configure_file(web/page.js ${out}/page.js COPYONLY)
endforeach()
