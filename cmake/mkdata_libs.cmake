# Libraries of the builder's source-tree formats: PNG, WAV through libsndfile and libsamplerate,
# Tiled maps through nlohmann-json, tinyxml2 (TMX), zlib and zstd (compressed layers). Linked into
# the builder and the tests that share its sources.
pkg_check_modules(MKDATA_AUDIO REQUIRED IMPORTED_TARGET sndfile samplerate)
pkg_check_modules(MKDATA_TILED REQUIRED IMPORTED_TARGET tinyxml2 libzstd zlib)
find_package(nlohmann_json 3 REQUIRED)
foreach(target talvorn-mkdata talvorn_tests_a talvorn_tests_b)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::MKDATA_AUDIO PkgConfig::MKDATA_TILED nlohmann_json::nlohmann_json)
  endif()
endforeach()

# The instrument bank of MIDI songs, built into the builder from its text.
include(${CMAKE_CURRENT_LIST_DIR}/instrument_bank.cmake)
talvorn_instrument_bank(${CMAKE_SOURCE_DIR}/tools/mkdata/instruments.txt ${CMAKE_BINARY_DIR}/generated)
foreach(target talvorn-mkdata talvorn_tests_a talvorn_tests_b)
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
  endif()
endforeach()
