find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(QDEPS REQUIRED IMPORTED_TARGET
  x11 xtst gl glu sdl SDL_image zlib vorbisfile vorbis ogg
  libavformat libavcodec libswscale libavutil)

add_library(quenmere_deps INTERFACE)
target_link_libraries(quenmere_deps INTERFACE PkgConfig::QDEPS Threads::Threads ${CMAKE_DL_LIBS})
