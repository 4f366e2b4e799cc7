# cmake -DSQLCIPHER=<program> -DSETTINGS=<mendo.cnf> -DSQL=<text> -DDATABASE=<file> -P make_database.cmake
file(STRINGS ${SETTINGS} setting REGEX "^[ \t]*DatabasePassword[ \t]*=" LIMIT_COUNT 1)
string(REGEX MATCH "=(.*)" setting "${setting}")
string(STRIP "${CMAKE_MATCH_1}" password)
string(REPLACE "'" "''" password "${password}")

# The password goes through a file rather than the command line, where others could see it.
file(READ ${SQL} statements)
file(WRITE script.sql "PRAGMA key = '${password}';\n${statements}")
file(REMOVE ${DATABASE})
execute_process(COMMAND ${SQLCIPHER} -bail ${DATABASE} INPUT_FILE script.sql OUTPUT_QUIET RESULT_VARIABLE failed)
file(REMOVE script.sql)
if(failed)
    file(REMOVE ${DATABASE})
    message(FATAL_ERROR "Cannot make ${DATABASE}")
endif()
