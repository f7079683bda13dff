# What the edits of the generated driver share (value_copies.cmake,
# driver_stacks.cmake, driver_lookahead.cmake, each run as a script with
# -DGENERATED=the generated file).

# Stops the build. The generated file goes, so that the next build runs the
# generator and the steps after it again (as check_automaton.sh does).
function(driver_edit_stop message)
  file(REMOVE ${GENERATED})
  get_filename_component(step "${CMAKE_SCRIPT_MODE_FILE}" NAME)
  message(FATAL_ERROR "${step}: ${message}")
endfunction()

# driver_edit_require(TEXT_VAR PIECE_VAR...): each piece (the name of a
# variable holding its text) occurs exactly once in the text, or the
# generated driver has another shape than the edit was written for.
function(driver_edit_require text_var)
  foreach(piece ${ARGN})
    string(FIND "${${text_var}}" "${${piece}}" first)
    string(FIND "${${text_var}}" "${${piece}}" last REVERSE)
    if(first EQUAL -1)
      driver_edit_stop("the generated driver has another shape (no ${piece})")
    endif()
    if(NOT first EQUAL last)
      driver_edit_stop("the generated driver has another shape (${piece} twice)")
    endif()
  endforeach()
endfunction()
