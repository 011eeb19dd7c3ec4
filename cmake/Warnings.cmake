# Shared compile settings for every target of the project.
add_library(hitch_settings INTERFACE)
target_compile_options(hitch_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion -Wimplicit-fallthrough)
# GCC 12 reports -Wrestrict, -Wstringop-overflow and -Warray-bounds inside libstdc++'s own
# string code at -O3 (known false positives, which precompiled headers bring out in more files).
# The asan build checks every access at run time instead.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(hitch_settings INTERFACE -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()
if(HITCH_WERROR)
  target_compile_options(hitch_settings INTERFACE -Werror)
endif()
if(HITCH_SANITIZE)
  target_compile_options(hitch_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=all)
  target_link_options(hitch_settings INTERFACE -fsanitize=address,undefined)
  # The sanitizers' instrumentation makes GCC see uninitialised reads inside libstdc++
  # (std::regex, std::function) that are not there; the release build keeps the warning.
  target_compile_options(hitch_settings INTERFACE -Wno-maybe-uninitialized)
endif()
if(HITCH_TSAN)
  if(HITCH_SANITIZE)
    message(FATAL_ERROR "HITCH_TSAN and HITCH_SANITIZE cannot be combined: ThreadSanitizer excludes AddressSanitizer")
  endif()
  target_compile_options(hitch_settings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(hitch_settings INTERFACE -fsanitize=thread)
endif()
