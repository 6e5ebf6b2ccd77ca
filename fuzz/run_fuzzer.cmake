# Runs one fuzzer for a bounded time over a scratch copy of its corpus; fails on any finding.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB seeds ${CORPUS}/*)
file(COPY ${seeds} DESTINATION ${SCRATCH})
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=5 -print_final_stats=1
          -artifact_prefix=${SCRATCH}/../ ${SCRATCH}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} found a failing input (status ${status})")
endif()
