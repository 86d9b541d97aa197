# The warnings our code is built with, as a target that each of our targets
# links rather than flags for the whole tree: code of others built alongside
# keeps its own flags, and each target says what it is built with.
# Included by the top folder and by bench/ and fuzz/ when built on their own.
# The test command turns them into errors, so a warning never lands.
option(VELMOR_WERROR "Fail the build on a warning in our code" OFF)
if(NOT TARGET velmor_warnings)
    add_library(velmor_warnings INTERFACE)
    target_compile_options(velmor_warnings INTERFACE -Wall -Wextra $<$<BOOL:${VELMOR_WERROR}>:-Werror>)
endif()
