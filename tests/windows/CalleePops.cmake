# Checks in the machine code of the 32-bit DLL that each export of the list DEF removes its own arguments: the code at
# the address that the export table gives for an ordinal must return popping the bytes that its decorated name counts. A caller compiled against those names would otherwise leave the stack unbalanced after every call.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${headers}")
set(image_base 0x${CMAKE_MATCH_1})

file(STRINGS ${DEF} exports REGEX "=")
set(checked 0)
foreach(export IN LISTS exports)
    string(REGEX MATCH " *([^ =]+)@([0-9]+)=[^ ]+ @([0-9]+)" _ "${export}")
    set(name ${CMAKE_MATCH_1})
    set(bytes ${CMAKE_MATCH_2})
    set(ordinal ${CMAKE_MATCH_3})

    if(NOT headers MATCHES "\\+base\\[ *${ordinal}\\] ([0-9a-fA-F]+) Export RVA")
        message(FATAL_ERROR "${DLL} has no ordinal ${ordinal} (${name})")
    endif()
    math(EXPR start "${image_base} + 0x${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR stop "${start} + 0x1000" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn --start-address=${start} --stop-address=${stop} ${DLL}
                    OUTPUT_VARIABLE code COMMAND_ERROR_IS_FATAL ANY)

    # The export's own code ends where the next symbol begins.
    string(FIND "${code}" ">:\n" begin)
    string(SUBSTRING "${code}" ${begin} -1 code)
    string(FIND "${code}" "\n\n" end)
    string(SUBSTRING "${code}" 0 ${end} code)

    # Each return pops the same; without any, the code can only end by jumping on, which suits no arguments alone.
    string(REGEX MATCHALL "\tret[^\n]*" returns "${code}")
    list(REMOVE_DUPLICATES returns)
    set(popped 0)
    if(returns MATCHES "\\$0x([0-9a-f]+)")
        math(EXPR popped "0x${CMAKE_MATCH_1}")
    endif()
    list(LENGTH returns kinds)
    if(kinds GREATER 1 OR NOT popped EQUAL bytes)
        message(FATAL_ERROR "${name}@${bytes} (ordinal ${ordinal}) removes ${popped} bytes of arguments: ${returns}")
    endif()
    math(EXPR checked "${checked} + 1")
endforeach()

if(NOT checked EQUAL 64)
    message(FATAL_ERROR "Checked ${checked} exports of ${DEF}, not 64")
endif()
