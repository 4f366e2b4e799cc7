# Checks a built DLL without running it: it has a version resource, and needs only the system's DLLs and those in NEEDS.
execute_process(COMMAND ${OBJDUMP} --private-headers ${DLL} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "DLL Name: (.*)\\.dll" "\\1")
list(TRANSFORM imports TOLOWER)
list(REMOVE_ITEM imports kernel32 msvcrt user32 version odbc32 ${NEEDS})
if(imports)
    message(FATAL_ERROR "${DLL} needs ${imports}")
endif()

if(NOT headers MATCHES "Entry: ID: 0x000010,")
    message(FATAL_ERROR "${DLL} has no version resource")
endif()
