# The heavy library headers most of our translation units include (JSON for scene data, fmt for
# log lines, glm for transforms), parsed once per target instead of once per source file.
# -DHITCH_PRECOMPILED_HEADERS=OFF builds without them, to check that every file includes what
# it uses.
option(HITCH_PRECOMPILED_HEADERS "Precompile the heavy library headers of each target" ON)

set(HITCH_COMMON_HEADERS
  <algorithm> <functional> <map> <memory> <string> <string_view> <vector>
  <nlohmann/json.hpp> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# target gets the common headers and any more named after it (GoogleTest for the tests).
function(hitch_precompile_headers target)
  if(HITCH_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${HITCH_COMMON_HEADERS} ${ARGN})
  endif()
endfunction()
