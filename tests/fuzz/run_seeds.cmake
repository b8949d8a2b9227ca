# Runs the fuzzer once over each seed in SEEDS, named one by one, and fails
# if it fails on any.
file(GLOB seeds ${SEEDS}/*)
if(NOT seeds)
    message(FATAL_ERROR "no seeds in ${SEEDS}")
endif()
execute_process(COMMAND ${FUZZER} ${seeds} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer failed on a seed (${result}); see above")
endif()
