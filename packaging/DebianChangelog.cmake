# Writes the package's changelog (Debian format) from the version history:
#   cmake -DHISTORY=... -DOUTPUT=... -DPACKAGE=... -DVERSION=... -DMAINTAINER=... -DDATE=... -P
# The current version's notes are its entry; the notes of the earlier versions follow in it,
# each under its version, since the history keeps no dates for them. Each note becomes one
# item, its words filled into lines of at most 80 characters.

# Appends the note to `body` as an item: "  * " on the first line, four blanks on the others.
function(append_item note)
    string(REGEX REPLACE "[ \t]+" ";" words "${note}")
    set(text "${body}")
    set(line "  *")
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(length GREATER 80 AND NOT line STREQUAL "   ")
            string(APPEND text "${line}\n")
            set(line "   ")
        endif()
        string(APPEND line " ${word}")
    endforeach()
    string(APPEND text "${line}\n")
    set(body "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS "${HISTORY}" lines ENCODING UTF-8)
set(body "")
set(current "")
set(note "")
foreach(line IN LISTS lines ITEMS "")
    # A note ends at the next note, the next version or the end of the file.
    if(NOT note STREQUAL "" AND NOT line MATCHES "^  +[^ ]")
        append_item("${note}")
        set(note "")
    endif()
    if(line MATCHES "^Version (.+)$")
        if(current STREQUAL "")
            set(current "${CMAKE_MATCH_1}")
        else()
            string(APPEND body "\n  Version ${CMAKE_MATCH_1}:\n")
        endif()
    elseif(current STREQUAL "")
        # The title above the first version.
    elseif(line MATCHES "^- (.*)$")
        set(note "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +(.*)$")
        string(APPEND note " ${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT current STREQUAL VERSION)
    message(FATAL_ERROR "The version history starts with version ${current}, the build is ${VERSION}")
endif()
file(WRITE "${OUTPUT}"
    "${PACKAGE} (${VERSION}) stable; urgency=medium\n\n${body}\n -- ${MAINTAINER}  ${DATE}\n")
