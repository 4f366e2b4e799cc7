# Writes text in the syntax of the configuration files.

function(line)
    get_property(indent GLOBAL PROPERTY indent)
    foreach(text IN LISTS ARGN)
        set_property(GLOBAL APPEND_STRING PROPERTY text "${indent}${text}\n")
    endforeach()
endfunction()

# Opens each of the sections inside the one before.
function(open)
    foreach(name IN LISTS ARGN)
        line("${name} {")
        set_property(GLOBAL APPEND_STRING PROPERTY indent "  ")
    endforeach()
endfunction()

function(close count)
    foreach(section RANGE 1 ${count})
        get_property(indent GLOBAL PROPERTY indent)
        string(SUBSTRING "${indent}" 2 -1 indent)
        set_property(GLOBAL PROPERTY indent "${indent}")
        line("}")
    endforeach()
endfunction()

# section(<name> <line>...)
function(section name)
    open("${name}")
    line(${ARGN})
    close(1)
endfunction()

# Moves what has been written so far to the end of the file.
function(flush file)
    get_property(text GLOBAL PROPERTY text)
    file(APPEND ${file} "${text}")
    set_property(GLOBAL PROPERTY text "")
endfunction()

function(hex variable digits expression)
    math(EXPR value "(1 << 4 * ${digits}) + (${expression})" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING ${value} 3 -1 value)
    string(TOUPPER ${value} value)
    set(${variable} 0x${value} PARENT_SCOPE)
endfunction()

function(address_key key expression)
    hex(address 8 "${expression}")
    line("${key} = ${address}")
endfunction()

function(map_line start size name)
    hex(first 8 "${start}")
    hex(last 8 "${start} + ${size} - 1")
    line("[${first}-${last}]:${name}")
endfunction()
