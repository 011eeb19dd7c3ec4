# Every library comes from the system (scripts/install-deps.sh); nothing is vendored.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(glm REQUIRED)
# Bullet's CMake config sets relative include paths; its pkg-config file is sound.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# Window, GL context and input (SDL2), GL entry points (libepoxy), image files (stb).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Sound device and its audio thread (SDL2_mixer).
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# glTF 2.0 models (tinygltf: Debian ships it as a shared library).
find_package(TinyGLTF REQUIRED)
# Web requests.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
if(HITCH_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HITCH_BUILD_TESTS OR HITCH_BUILD_BENCH)
  # A real HTTP server on 127.0.0.1 for the web-request tests and benchmark (never the game).
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(HITCH_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Sources of a layer: every .cpp below its folder, so adding a file needs no CMake edit.
function(hitch_layer_sources out dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
