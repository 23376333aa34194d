# The audio test fixtures encode small Ogg Vorbis files on the fly.
pkg_check_modules(TEST_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(quenmere_test_support PUBLIC PkgConfig::TEST_VORBISENC)

# The level reader's fuzz target (only with -DQUENMERE_FUZZ=ON and clang).
include(${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz.cmake)
