# The audio test fixtures encode small Ogg Vorbis files on the fly.
pkg_check_modules(TEST_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(quenmere_test_support PUBLIC PkgConfig::TEST_VORBISENC)
