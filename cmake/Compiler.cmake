# How everything that runs on the host is compiled and linked.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 99)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

foreach(language C CXX)
    set(CMAKE_${language}_FLAGS_RELEASE "-O2 -DNDEBUG")
    set(CMAKE_${language}_FLAGS_SANITIZE
        "-Og -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS")
    # Clang only. Everything is instrumented for the fuzzer's guidance but the bench, whose paths would only distract it.
    set(CMAKE_${language}_FLAGS_FUZZ
        "-O1 -g1 -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer \
-D_GLIBCXX_ASSERTIONS -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/cmake/fuzz-ignored.txt")
endforeach()
# The fuzzer reads every library's counters after each run, so none may leave memory when it is unloaded.
set(CMAKE_SHARED_LINKER_FLAGS_FUZZ "-Wl,-z,nodelete")

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wformat=2 -Werror
                    -Wno-sign-conversion -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # GCC 12 sees overlaps in plain std::string concatenation that are not there.
    add_compile_options(-Wno-restrict)
endif()

if(WIN32)
    enable_language(RC)
    add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX)
    add_link_options(-static) # No compiler run-time DLL.
elseif(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # A library with a "unique" symbol can never be unloaded, and plug-ins clean up when they are.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-gnu-unique>)
endif()
