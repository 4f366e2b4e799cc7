# cmake -DINPUT=<file> -DOUTPUT=<file> -P embed.cmake: a file's bytes as the list of a C initialiser.
file(READ ${INPUT} digits HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes ${digits})
file(WRITE ${OUTPUT} "${bytes}\n")
