# Stops the wine server of the tests' prefix, if one still runs, and waits
# until it has gone. A server that already stopped by itself is no fault.
execute_process(COMMAND ${WINESERVER} -k RESULT_VARIABLE ignored)
execute_process(COMMAND ${WINESERVER} -w RESULT_VARIABLE ignored)
