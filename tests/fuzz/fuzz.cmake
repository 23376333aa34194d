# The fuzz targets (clang's libFuzzer), one per reader of outside data.
# Configure with clang, -DQUENMERE_FUZZ=ON and -DQUENMERE_SANITIZE=ON;
# tests/fuzz/run does it all.
if(QUENMERE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (CXX=clang++).")
  endif()
  # Coverage feedback from the whole game library and the platform layer
  # (music, video and sound decoding live there), not only the target file.
  foreach(sub IN LISTS QUENMERE_SUBSYSTEMS)
    target_compile_options(obj_${sub} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  target_compile_options(quenmere_platform PRIVATE -fsanitize=fuzzer-no-link)
  set(QUENMERE_FUZZ_TARGETS level_reader texture sound music config menu_config scores console avi)
  foreach(name IN LISTS QUENMERE_FUZZ_TARGETS)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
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
