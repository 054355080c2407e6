# The real-mode link's unused functions, found by the linker itself: the objects
# of DRIFT.EXE compiled again with every function in a section of its own and none
# inlined, linked with --gc-sections, and every function section the link drops
# named. Exact in a tree whose machines are chosen at link time, where a search of
# the sources for callers is not.
#
#   cmake -DMODE=LINK -DLD=ld -DSCRIPT=drift_exe.ld -DOBJECTS=a.o|b.o|... -DLIST=unused.txt -P unused_functions.cmake
#       writes the dropped functions' sections to LIST, one a line
#   cmake -DMODE=CHECK -DLIST=unused.txt -DKEPT=kept.txt -P unused_functions.cmake
#       fails, naming them, when LIST holds a function that KEPT does not

if(MODE STREQUAL "LINK")
    string(REPLACE "|" ";" objects "${OBJECTS}")
    execute_process(
        # Its functions all out of line, the code may outgrow DRIFT.EXE's 64 KB:
        # only the sections the link drops are wanted of it.
        COMMAND ${LD} -m elf_i386 --no-check-sections --defsym=CodeLimit=0x20000 -T ${SCRIPT} --gc-sections
                --print-gc-sections
                -o ${LIST}.elf ${objects}
        RESULT_VARIABLE status ERROR_VARIABLE report OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "The real-mode link for the unused functions failed:\n${report}")
    endif()
    # "removing unused section '.text.NAME' in file 'OBJECT'"; a section of an
    # inline function ends in "[NAME]" and is a copy the link folds, not a function
    # unused.
    string(REGEX MATCHALL "section '\\.text\\.[^'\\[]+' in file '[^']+'" dropped "${report}")
    set(lines "")
    foreach(entry ${dropped})
        string(REGEX REPLACE "section '\\.text\\.([^']+)' in file '([^']+)'" "\\1" name "${entry}")
        list(APPEND lines ${name})
    endforeach()
    list(SORT lines)
    list(JOIN lines "\n" text)
    file(WRITE ${LIST} "${text}\n")
    file(REMOVE ${LIST}.elf)
elseif(MODE STREQUAL "CHECK")
    file(STRINGS ${LIST} unused)
    file(STRINGS ${KEPT} kept REGEX "^[^#]")
    set(wrong "")
    foreach(name ${unused})
        list(FIND kept ${name} at)
        if(at EQUAL -1)
            list(APPEND wrong ${name})
        endif()
    endforeach()
    if(wrong)
        list(JOIN wrong "\n  " text)
        message(FATAL_ERROR "DRIFT.EXE links functions nothing in it calls (mangled names; c++filt reads them):\n  "
                            "${text}\nRemove them, or give them a line in ${KEPT}.")
    endif()
else()
    message(FATAL_ERROR "unused_functions.cmake: MODE is LINK or CHECK")
endif()
