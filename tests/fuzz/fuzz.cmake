# The level reader's fuzz target (clang's libFuzzer). Configure with clang,
# -DQUENMERE_FUZZ=ON and -DQUENMERE_SANITIZE=ON; tests/fuzz/run does it all.
if(QUENMERE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (CXX=clang++).")
  endif()
  # Coverage feedback from the whole game library, not only the target file.
  foreach(sub IN LISTS QUENMERE_SUBSYSTEMS)
    target_compile_options(obj_${sub} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  add_executable(fuzz_level_reader ${CMAKE_CURRENT_LIST_DIR}/level_reader_fuzz.cpp)
  target_compile_options(fuzz_level_reader PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_level_reader PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_level_reader PRIVATE quenmere_game)
endif()
