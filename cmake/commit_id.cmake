# The short id of the commit the build is made from, for the crash report: taken when the build is
# configured, and configured again when the checked-out commit moves. A tree without a repository
# (a source archive) keeps the release's own id.
set(AMBREL_COMMIT_ID "c0ceb05")
find_package(Git QUIET)

function(ambrel_git out)
    execute_process(COMMAND ${GIT_EXECUTABLE} ${ARGN} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE _text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _result ERROR_QUIET)
    if(_result EQUAL 0)
        set(${out} "${_text}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

if(GIT_FOUND)
    ambrel_git(_commit rev-parse --short=7 HEAD)
    if(_commit MATCHES "^[0-9a-f]+$")
        set(AMBREL_COMMIT_ID "${_commit}")
        # HEAD and the branch it names: a new commit or another branch reconfigures.
        ambrel_git(_head_file rev-parse --git-path HEAD)
        set(_watch ${_head_file})
        ambrel_git(_branch symbolic-ref -q HEAD)
        if(_branch)
            ambrel_git(_branch_file rev-parse --git-path ${_branch})
            list(APPEND _watch ${_branch_file})
        endif()
        foreach(_file ${_watch})
            if(NOT IS_ABSOLUTE "${_file}")
                set(_file "${PROJECT_SOURCE_DIR}/${_file}")
            endif()
            if(EXISTS "${_file}")
                set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_file}")
            endif()
        endforeach()
    endif()
endif()
message(STATUS "Crash reports name commit ${AMBREL_COMMIT_ID}")
