# Proves the include-layer check on a small tree of its own: a clean tree passes, and an include
# that goes up a layer or to a target that is not linked fails, naming the file.
#   cmake -DCHECK=<include_layers_check.cmake> -DWORK_DIR=<empty folder of the test> -P include_layers_probe.cmake
cmake_minimum_required(VERSION 3.20)

function(write_tree root bad)
    file(REMOVE_RECURSE ${root})
    file(WRITE ${root}/platform/files.h "#pragma once\n")
    file(WRITE ${root}/game/gx/gx_state.h "#pragma once\n#include \"platform/files.h\"\n")
    file(WRITE ${root}/game/audio/mixer.cpp "#include \"game/gx/state/gx_state.h\"\n")
    file(WRITE ${root}/game/world/world.h "#pragma once\n")
    if(bad)
        # Up a layer, and across to a library the includer does not link.
        file(APPEND ${root}/platform/files.h "#include \"game/gx/state/gx_state.h\"\n")
        file(APPEND ${root}/game/audio/mixer.cpp "  #  include \"game/world/world.h\"\n")
    endif()
    file(WRITE ${root}/map.txt "target platform platform\nlinks platform \ntarget gx game/gx\nlinks gx platform\n"
               "target audio game/audio\nlinks audio gx\ntarget world game/world\nlinks world audio\n")
endfunction()

function(run_check root out_result out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DLAYER_MAP=${root}/map.txt -P ${CHECK}
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    set(${out_result} ${_result} PARENT_SCOPE)
    set(${out_text} "${_out}${_err}" PARENT_SCOPE)
endfunction()

write_tree(${WORK_DIR}/clean OFF)
run_check(${WORK_DIR}/clean _result _text)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "a clean tree failed the check:\n${_text}")
endif()

write_tree(${WORK_DIR}/bad ON)
run_check(${WORK_DIR}/bad _result _text)
if(_result EQUAL 0)
    message(FATAL_ERROR "a tree with upward includes passed the check:\n${_text}")
endif()
foreach(_expected "platform/files.h: includes \"game/gx/state/gx_state.h\", a higher layer than platform/"
                  "game/audio/mixer.cpp: includes \"game/world/world.h\" of world, which audio does not link")
    string(FIND "${_text}" "${_expected}" _at)
    if(_at EQUAL -1)
        message(FATAL_ERROR "the check did not report: ${_expected}\nIt said:\n${_text}")
    endif()
endforeach()
message("include-layer check: the clean tree passes, both faults are named")
