# Joins the grammar fragments in the order of the list file (one file name a
# line; order matters: the parser generator numbers rules as they come, and a
# reduce/reduce conflict goes to the rule given first).
# cmake -DLIST=parts.list -DDIR=grammar -DOUT=grammar.y -P join_grammar.cmake
file(STRINGS ${LIST} parts)
set(text "")
foreach(part ${parts})
  string(STRIP "${part}" part)
  if(part STREQUAL "" OR part MATCHES "^#")
    continue()
  endif()
  file(READ ${DIR}/${part} fragment)
  # The generator's messages and the generated code's line markers then name
  # the fragment and its line, not the joined file.
  string(APPEND text "#line 1 \"${DIR}/${part}\"\n${fragment}")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
