# A test program whose source file is missing must stop the configuration with an error naming
# the file, not drop the program with a warning while the rest of the suite runs green.
# Run as: cmake -DMODULE=<ZcTest.cmake> -DWORK=<scratch dir> -P MissingTestSource.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/src)
file(WRITE ${WORK}/src/Present.cpp "int main() { return 0; }\n")
file(WRITE ${WORK}/src/CMakeLists.txt
  "cmake_minimum_required(VERSION 3.25)\n"
  "project(MissingSource LANGUAGES NONE)\n"
  "include(${MODULE})\n"
  "zc_add_test(test_scratch SOURCES Present.cpp NotWrittenYet.cpp)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build
  RESULT_VARIABLE Result OUTPUT_VARIABLE Out ERROR_VARIABLE Err)
if(Result EQUAL 0)
  message(FATAL_ERROR "configuring with a missing test source succeeded:\n${Out}${Err}")
endif()
if(NOT Err MATCHES "NotWrittenYet.cpp")
  message(FATAL_ERROR "the error does not name the missing file:\n${Err}")
endif()
file(REMOVE_RECURSE ${WORK})
