# cmake -DINTO=<file> -P chip_sizes.cmake: writes the RAM, flash and page sizes of each device in table.cmake as rows
# for the plug-in's chip table. A device with sectors gives the size of its first one.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/areas.cmake)

function(size_row id)
    parse_row(${id} ${ARGN})
    if(row_CUSTOM) # Its chip has a row already.
        return()
    endif()
    set(page ${row_PAGE})
    if(row_SECTORS)
        set(page "${row_SECTORS}_KiB")
    endif()
    set_property(GLOBAL APPEND_STRING PROPERTY rows "    {0x${id}, ${row_RAM}_KiB, ${row_FLASH}_KiB, ${page}},\n")
endfunction()

foreach(family obr optcr optcr_ext pecr optr ccr)
    cmake_language(EVAL CODE "function(${family}_device)\n size_row(\${ARGN})\nendfunction()")
endforeach()
function(alias)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/table.cmake)
get_property(rows GLOBAL PROPERTY rows)
file(WRITE ${INTO}.new "// The build makes this file from config/devices/table.cmake.\n${rows}")
file(COPY_FILE ${INTO}.new ${INTO} ONLY_IF_DIFFERENT)
file(REMOVE ${INTO}.new)
