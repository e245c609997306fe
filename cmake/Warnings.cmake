option(WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI turns this on)" OFF)

add_compile_options(-Wall -Wextra -Wpedantic)
if(WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

# strict_warnings(<target>...): the stricter set for code that includes no Qt header (Qt's own
# headers are not written for it). Shadowed names and silent narrowing or sign changes are
# where byte counts and descriptors go wrong.
function(strict_warnings)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion
            $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
    endforeach()
endfunction()
