# Starts a wine server that stays until `wineserver -k`, and makes the wine
# prefix ready, so that each case only starts the program.
# Their output goes to a file: the server and wine's own services outlive
# this script and would keep a pipe open.
file(MAKE_DIRECTORY $ENV{WINEPREFIX})
execute_process(COMMAND ${WINESERVER} -p OUTPUT_FILE ${LOG} ERROR_FILE ${LOG}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineserver -p failed (${result}); see ${LOG}")
endif()
execute_process(COMMAND ${WINE} wineboot --init OUTPUT_FILE ${LOG} ERROR_FILE ${LOG}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "wineboot failed (${result}); see ${LOG}")
endif()
