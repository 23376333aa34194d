# The generated part of the data folder: textures, fonts, sounds, music, the
# intro video and the compiled levels. Each generator writes its whole set of
# files in one run and leaves a stamp; the levels are compiled one by one.
set(data_stamp_dir ${CMAKE_BINARY_DIR}/data-stamps)

foreach(generator IN ITEMS gentextures genfont gensounds genmusic genvideo)
  if(TARGET ${generator})
    set(stamp ${data_stamp_dir}/${generator}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND $<TARGET_FILE:${generator}> ${QUENMERE_DATA_DIR}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${generator}
      COMMENT "Generating game data with ${generator}"
      VERBATIM)
    list(APPEND data_outputs ${stamp})
  endif()
endforeach()

# Levels: data/maps/NAME.txt becomes maps/NAME.brel.
if(TARGET levelc)
  file(GLOB level_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/maps/*.txt)
  # The map menu lists every .brel in the folder: a level whose source was
  # renamed or removed must not linger there from an earlier build.
  file(GLOB built_levels ${QUENMERE_DATA_DIR}/maps/*.brel)
  foreach(built IN LISTS built_levels)
    get_filename_component(name ${built} NAME_WE)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/maps/${name}.txt)
      file(REMOVE ${built})
    endif()
  endforeach()
  foreach(src IN LISTS level_sources)
    get_filename_component(name ${src} NAME_WE)
    set(out ${QUENMERE_DATA_DIR}/maps/${name}.brel)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUENMERE_DATA_DIR}/maps
      COMMAND $<TARGET_FILE:levelc> ${src} ${out}
      DEPENDS levelc ${src}
      COMMENT "Compiling level ${name}"
      VERBATIM)
    list(APPEND data_outputs ${out})
  endforeach()
endif()

# The data tests read the built folder, so they are built after it.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL
  cmake_language EVAL CODE "if(TARGET test_data AND TARGET game_data)\n  add_dependencies(test_data game_data)\nendif()")
