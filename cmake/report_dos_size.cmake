# Prints the sizes of a DOS executable's segments against their 64 KB and fails
# when they do not fit. ELF is the linked program (its linker script defines the
# sizes as symbols), EXE the executable, REPORT the file the lines also go to.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot read the symbols of ${ELF}")
endif()
foreach(name CodeBytes DataBytes BssBytes StackBytes StackTop)
    if(NOT symbols MATCHES "([0-9a-f]+) [aA] ${name}\n")
        message(FATAL_ERROR "${ELF} does not define ${name}")
    endif()
    math(EXPR ${name} "0x${CMAKE_MATCH_1}")
endforeach()
file(SIZE ${EXE} fileBytes)
get_filename_component(exeName ${EXE} NAME)

set(segment 65536)
math(EXPR dataLimit "${segment} - 16")
set(lines
    "${exeName}: ${fileBytes} bytes on disk"
    "  code segment: ${CodeBytes} of ${segment} bytes"
    "  data segment: constants and data ${DataBytes} + bss ${BssBytes} + stack ${StackBytes} = ${StackTop} of ${dataLimit} bytes")
string(REPLACE ";" "\n" text "${lines}")
file(WRITE ${REPORT} "${text}\n")
message(STATUS "${text}")
if(CodeBytes GREATER segment OR StackTop GREATER dataLimit)
    file(REMOVE ${EXE})
    message(FATAL_ERROR "${exeName} does not fit its segments")
endif()
