# The kinds of target that the project is made of.

# The whole product, in one folder that works wherever it is copied.
set(KELMORA_PRODUCT_DIR ${PROJECT_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${KELMORA_PRODUCT_DIR})

# The search path is exactly what we give: CMake's own would end in an empty entry, the current directory.
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)

# kelmora_component(<name> SOURCES ... [LINK ...]): code that is compiled into whatever uses it.
function(kelmora_component name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_LINK})
endfunction()

# kelmora_library(<name> API <macro> SOURCES ... [LINK ...] [DESCRIPTION <text>] [FOLDER <folder>]):
# <name>.so or <name>.dll, in the product unless FOLDER says otherwise. It exports the C functions that are declared
# with <macro>, and nothing else.
function(kelmora_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "API;DESCRIPTION;FOLDER" "SOURCES;LINK")
    if(NOT arg_FOLDER)
        set(arg_FOLDER ${KELMORA_PRODUCT_DIR})
    endif()
    add_library(${name} SHARED ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${arg_FOLDER}
        RUNTIME_OUTPUT_DIRECTORY ${arg_FOLDER}
        INSTALL_RPATH $ORIGIN)
    if(WIN32)
        set(export "__declspec(dllexport)")
    else()
        set(export "__attribute__((visibility(\"default\")))")
        target_link_options(${name} PRIVATE LINKER:--version-script=${PROJECT_SOURCE_DIR}/cmake/c-exports.map)
        if(CMAKE_CXX_COMPILER_ID STREQUAL GNU) # Clang's sanitizers leave their symbols to the executable.
            target_link_options(${name} PRIVATE LINKER:--no-undefined)
        endif()
    endif()
    if(arg_API)
        target_compile_definitions(${name} PRIVATE "${arg_API}=${export}")
    endif()
    kelmora_stamp_version(${name} "${arg_DESCRIPTION}")
endfunction()

# Gives a library or a program the version information that platform/version.h reads back.
function(kelmora_stamp_version name description)
    if(WIN32)
        set(stamp version.rc)
    else()
        set(stamp version.c)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${stamp}.in ${name}_${stamp} @ONLY)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_${stamp})
endfunction()

# kelmora_ship(<files>... [INTO <sub-folder>]): copies source files into the product as they are.
function(kelmora_ship)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "INTO" "")
    foreach(file IN LISTS arg_UNPARSED_ARGUMENTS)
        cmake_path(GET file FILENAME name)
        configure_file(${file} ${KELMORA_PRODUCT_DIR}/${arg_INTO}/${name} COPYONLY)
    endforeach()
endfunction()
