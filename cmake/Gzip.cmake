# cmake -DINPUT=file -DOUTPUT=file.gz -DGZIP=/bin/gzip -P Gzip.cmake
# Compresses as Debian wants its manual pages and changelogs: best ratio, no name, no timestamp,
# so the same input always gives the same bytes.
execute_process(COMMAND "${GZIP}" -9nc INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip ${INPUT} failed: ${status}")
endif()
