# SANITIZE=address  -> AddressSanitizer with UndefinedBehaviorSanitizer
# SANITIZE=thread   -> ThreadSanitizer
# BUILD_FUZZERS=ON  -> libFuzzer targets (clang only); implies address + undefined
set(SANITIZE "" CACHE STRING "Sanitizer build: empty, address or thread")
set_property(CACHE SANITIZE PROPERTY STRINGS "" address thread)
option(BUILD_FUZZERS "Build the libFuzzer targets (needs clang and libclang-rt-14-dev)" OFF)

set(_san_flags "")
if(SANITIZE STREQUAL "address")
    set(_san_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(SANITIZE STREQUAL "thread")
    set(_san_flags -fsanitize=thread)
elseif(NOT SANITIZE STREQUAL "")
    message(FATAL_ERROR "SANITIZE must be empty, 'address' or 'thread', not '${SANITIZE}'")
endif()

if(BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BUILD_FUZZERS needs clang: configure with CC=clang CXX=clang++")
    endif()
    if(SANITIZE STREQUAL "thread")
        message(FATAL_ERROR "BUILD_FUZZERS cannot be combined with SANITIZE=thread")
    endif()
    # Instrument all code for coverage; only the fuzz targets link the fuzzer's main.
    set(_san_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
endif()

if(_san_flags)
    add_compile_options(${_san_flags} -fno-omit-frame-pointer -g)
    add_link_options(${_san_flags})
endif()
