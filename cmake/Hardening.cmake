# HARDENING=ON (the default) -> every target is built with Debian's hardening flags, as
# dpkg-buildflags gives them with hardening=+all: stack protector, _FORTIFY_SOURCE, format checks,
# full RELRO and BIND_NOW. An option rather than flags always on: sanitizer and fuzz builds leave
# it off by themselves, since the sanitizers replace the checked string functions _FORTIFY_SOURCE
# calls and bring their own stack checks.
option(HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" ON)

if(HARDENING AND SANITIZE STREQUAL "" AND NOT BUILD_FUZZERS)
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT DPKG_BUILDFLAGS)
        message(FATAL_ERROR "HARDENING needs dpkg-buildflags (Debian package dpkg-dev), or configure with -DHARDENING=OFF")
    endif()

    # dpkg-buildflags --get <set>, as a list, with only the words that harden: the build type keeps
    # choosing optimisation and debug information, and paths stay as they are.
    function(_hardening_flags set pattern out)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                ${DPKG_BUILDFLAGS} --get ${set}
                        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags INCLUDE REGEX "${pattern}")
        set(${out} ${flags} PARENT_SCOPE)
    endfunction()
    _hardening_flags(CXXFLAGS "^-(fstack-|fcf-|Wformat|Werror=format)" _hardening_compile)
    _hardening_flags(CPPFLAGS "^-D_FORTIFY_SOURCE" _hardening_fortify)
    _hardening_flags(LDFLAGS "^-Wl,-z," _hardening_link)

    add_compile_options(${_hardening_compile})
    # _FORTIFY_SOURCE checks only in optimised code and warns in the rest (an error with -Werror).
    foreach(define IN LISTS _hardening_fortify)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${define}>)
    endforeach()
    add_link_options(${_hardening_link})
    message(STATUS "Hardening: ${_hardening_compile};${_hardening_fortify};${_hardening_link}")
endif()
