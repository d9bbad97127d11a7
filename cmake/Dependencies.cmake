# System libraries from Debian 12; scripts/install-deps.sh installs them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(JPEG REQUIRED)

# STK ships no pkg-config file.
find_path(STK_INCLUDE_DIR stk/Stk.h REQUIRED)
find_library(STK_LIBRARY stk REQUIRED)
add_library(stk::stk UNKNOWN IMPORTED)
set_target_properties(stk::stk PROPERTIES IMPORTED_LOCATION ${STK_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${STK_INCLUDE_DIR})

# stb is a compiled library on Debian: link it, define no IMPLEMENTATION macro.
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_library(STB_LIBRARY stb REQUIRED)
add_library(stb::stb UNKNOWN IMPORTED)
set_target_properties(stb::stb PROPERTIES IMPORTED_LOCATION ${STB_LIBRARY}
                      INTERFACE_INCLUDE_DIRECTORIES ${STB_INCLUDE_DIR})

if(ONDIX_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ONDIX_BENCH)
  find_package(benchmark REQUIRED)
endif()
