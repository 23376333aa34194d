# The fuzz targets (clang's libFuzzer), one per reader of outside data.
# Configure with clang, -DQUENMERE_FUZZ=ON and -DQUENMERE_SANITIZE=ON;
# tests/fuzz/run does it all.
if(QUENMERE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (CXX=clang++).")
  endif()
  # Coverage feedback from the whole game library and the platform layer
  # (music, video and sound decoding live there), not only the target file.
  # The standard library gives no coverage (coverage-ignore.txt says why);
  # the list's checksum on the command line rebuilds all when it changes.
  set(fuzz_ignore ${CMAKE_CURRENT_LIST_DIR}/coverage-ignore.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fuzz_ignore})
  file(SHA1 ${fuzz_ignore} fuzz_ignore_sum)
  set(fuzz_coverage -fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${fuzz_ignore}
      -DQUENMERE_COVERAGE_IGNORE=${fuzz_ignore_sum})
  foreach(sub IN LISTS QUENMERE_SUBSYSTEMS)
    target_compile_options(obj_${sub} PRIVATE ${fuzz_coverage})
  endforeach()
  target_compile_options(quenmere_platform PRIVATE ${fuzz_coverage})
  set(QUENMERE_FUZZ_TARGETS level_reader texture sound music config menu_config scores console avi)
  foreach(name IN LISTS QUENMERE_FUZZ_TARGETS)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer -fsanitize-coverage-ignorelist=${fuzz_ignore}
      -DQUENMERE_COVERAGE_IGNORE=${fuzz_ignore_sum})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE quenmere_game)
  endforeach()
  # The texture target's seeds: a small valid file of each image format.
  add_executable(texture_seeds ${CMAKE_CURRENT_LIST_DIR}/texture_seeds.cpp)
  target_include_directories(texture_seeds PRIVATE ${CMAKE_SOURCE_DIR})
  add_custom_target(fuzz_targets)
  add_dependencies(fuzz_targets texture_seeds)
  foreach(name IN LISTS QUENMERE_FUZZ_TARGETS)
    add_dependencies(fuzz_targets fuzz_${name})
  endforeach()
endif()
