# Fails when OBJECT holds initialised writable data: every global of the system
# must start zeroed, so that zeroing its state section gives a fresh start.
# (.data.rel.ro is constant data that only the loader's relocation writes.)
execute_process(COMMAND ${OBJDUMP} -h ${OBJECT} OUTPUT_VARIABLE sections)
string(REGEX MATCHALL "\n +[0-9]+ +\\.data[^ ]* +[0-9a-f]+" data "${sections}")
foreach(entry ${data})
    if(entry MATCHES "\\.data\\.rel\\.ro")
        continue()
    endif()
    string(REGEX MATCH "[0-9a-f]+$" size "${entry}")
    if(NOT size MATCHES "^0+$")
        message(FATAL_ERROR "the system has initialised writable data:${entry}")
    endif()
endforeach()
