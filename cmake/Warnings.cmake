option(WARNINGS_AS_ERRORS "Treat compiler warnings as errors (CI turns this on)" OFF)

add_compile_options(-Wall -Wextra -Wpedantic)
if(WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()
