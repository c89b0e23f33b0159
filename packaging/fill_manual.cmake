# Writes the manual page from its template and the program's own synopsis and command list:
#   cmake -DCLI=... -DTEMPLATE=... -DOUTPUT=... -DVERSION=... -P fill_manual.cmake
execute_process(COMMAND ${CLI} --doc man-synopsis OUTPUT_VARIABLE synopsis RESULT_VARIABLE status1)
execute_process(COMMAND ${CLI} --doc man-commands OUTPUT_VARIABLE commands RESULT_VARIABLE status2)
if(NOT status1 EQUAL 0 OR NOT status2 EQUAL 0)
  message(FATAL_ERROR "${CLI} --doc failed")
endif()
file(READ ${TEMPLATE} page)
string(STRIP "${synopsis}" synopsis)
string(STRIP "${commands}" commands)
string(REPLACE "@SYNOPSIS@" "${synopsis}" page "${page}")
string(REPLACE "@COMMANDS@" "${commands}" page "${page}")
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
