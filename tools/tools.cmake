# Extra libraries of the data generators. Their shared helpers are headers
# in tools/gen/.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GEN_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(GEN_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)

foreach(tool IN ITEMS genfont gentextures genvideo)
  if(TARGET ${tool})
    target_link_libraries(${tool} PRIVATE PkgConfig::GEN_FREETYPE)
  endif()
endforeach()
foreach(tool IN ITEMS genmusic)
  if(TARGET ${tool})
    target_link_libraries(${tool} PRIVATE PkgConfig::GEN_VORBISENC)
  endif()
endforeach()
foreach(tool IN ITEMS genfont gentextures gensounds genmusic genvideo)
  if(TARGET ${tool})
    target_include_directories(${tool} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endforeach()

# A clock that plays the real game at a fixed frame pace (see frameclock.c).
add_library(frameclock MODULE ${CMAKE_CURRENT_SOURCE_DIR}/frameclock.c)
target_link_libraries(frameclock PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
set_target_properties(frameclock PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# The game played without a window and the players who tilt it without
# looking: shared by the level sweep and the shipped-level tests.
add_library(quenmere_headless STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/headless/HeadlessGame.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/headless/LeanTable.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/headless/PlayProcess.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/headless/SweepRules.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/headless/ThoughtlessPlayer.cpp)
target_link_libraries(quenmere_headless PUBLIC quenmere_game)
target_link_libraries(levelsweep PRIVATE quenmere_headless)
