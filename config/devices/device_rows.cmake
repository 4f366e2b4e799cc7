# cmake -DINTO=<file> -P device_rows.cmake: writes what the plug-in's chip table takes from each device in table.cmake:
# the function that describes it, its RAM and flash sizes and its page, or with sectors the size of its first one.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/areas.cmake)

function(device_row family id)
    parse_row(${id} ${ARGN})
    if(row_CUSTOM) # Its chip has a row already.
        return()
    endif()
    if(row_SECTORS)
        set(page "${row_SECTORS}_KiB, true")
    else()
        set(page "${row_PAGE}, false")
    endif()
    set_property(GLOBAL APPEND_STRING PROPERTY rows
                 "    {0x${id}, Described::${family}, ${row_RAM}_KiB, ${row_FLASH}_KiB, ${page}},\n")
endfunction()

foreach(family Obr Optcr OptcrExt Pecr Optr Ccr)
    string(REGEX REPLACE "([a-z])([A-Z])" "\\1_\\2" function ${family})
    string(TOLOWER ${function} function)
    cmake_language(EVAL CODE "function(${function}_device)\n device_row(${family} \${ARGN})\nendfunction()")
endforeach()
function(alias)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/table.cmake)
get_property(rows GLOBAL PROPERTY rows)
file(WRITE ${INTO}.new "// The build makes this file from config/devices/table.cmake.\n${rows}")
file(COPY_FILE ${INTO}.new ${INTO} ONLY_IF_DIFFERENT)
file(REMOVE ${INTO}.new)
