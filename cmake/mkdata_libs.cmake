# Libraries of the builder's source-tree formats: PNG, WAV through libsndfile and libsamplerate,
# Tiled maps through nlohmann-json. Linked into the builder and the tests that share its sources.
pkg_check_modules(MKDATA_AUDIO REQUIRED IMPORTED_TARGET sndfile samplerate)
find_package(nlohmann_json 3 REQUIRED)
foreach(target talvorn-mkdata talvorn_tests_a talvorn_tests_b)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE PkgConfig::MKDATA_AUDIO nlohmann_json::nlohmann_json)
  endif()
endforeach()
