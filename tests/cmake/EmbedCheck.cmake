# Configures tests/cmake/embed, which adds Hitch as a subdirectory, and checks that the
# engine is compiled with Hitch's own folder on its include path (not the outer project's).
# Run with: cmake -DHITCH_ROOT=<source> -DWORK_DIR=<scratch> -P EmbedCheck.cmake
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${HITCH_ROOT}/tests/cmake/embed -B ${WORK_DIR} -G Ninja
          -DHITCH_ROOT=${HITCH_ROOT} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring a project that embeds Hitch failed:\n${errors}")
endif()
file(READ ${WORK_DIR}/compile_commands.json commands)
string(FIND "${commands}" "engine/loop/Engine.cpp" engineEntry)
if(engineEntry EQUAL -1)
  message(FATAL_ERROR "the embedded build does not compile the engine")
endif()
string(FIND "${commands}" "-I${HITCH_ROOT} " ownInclude)
if(ownInclude EQUAL -1)
  message(FATAL_ERROR "the engine is not compiled with -I${HITCH_ROOT}")
endif()
string(FIND "${commands}" "-I${HITCH_ROOT}/tests/cmake/embed " outerInclude)
if(NOT outerInclude EQUAL -1)
  message(FATAL_ERROR "the engine's include path is the outer project's folder")
endif()
